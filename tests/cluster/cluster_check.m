## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## cluster_check (ACTION, DIR, JOB, ...): the Octave side of the cluster tests
## (cluster.sh), on the files the cluster shares. JOB names a job:
##   zonhit      3e6 points against an outline of 1000 vertices, in 12 chunks
##   zonsurf     20000 polygons of 3 to 40 vertices in a 100-by-200 cell array,
##               in 5 chunks
##   zonhit-bad  the zonhit job, chunk 5 of which has a 3-column polygon and
##               chunk 7 names system, with a command as its input
##   zonhit-long 1.2e6 points against an outline of 100000 vertices, in 12
##               chunks: each computes for half a second or more after its
##               Octave started, which the tests that kill a node need
##   zonhit-long4 the same in 4 chunks (4e5 points)
##   zonmask-grid a 4000-by-6000 grid against an outline of 10000 vertices,
##               in 20 chunks of 200 rows, which hold no points
##   zonhit-tiles 2e6 points in three files, read where they lie by the
##               chunks: MAT v6 (8e5 and 2e5) and raw (1e6), 9 chunks
##   zonhit-changed 5e5 points in a raw file, 5 chunks, the file rewritten
##               (one point) after the split
## ACTION is one of:
##   prepare            split JOB into DIR/JOB and keep the one local call's
##                      result (or error) in DIR/JOB-reference.mat
##   same               zon_join gives the reference: class, size and bits
##   missing CHUNKS     zon_join raises an error that names exactly CHUNKS (a
##                      text: "3 7") as without a result, and no result is
##                      returned; prints its resubmit command after "RESUBMIT: "
##   failed             (zonhit-bad) zon_join names chunk 5 as failed with
##                      the one call's own error text, and chunk 7 as refused,
##                      its command not run, and no other
##   running            zon_join, while tasks are frozen mid-run, names every
##                      chunk with a task's note (run_*) as still running, and
##                      its resubmit lines name none of them; prints them
##   nodes              prints the node each chunk's result was made on
##   changed            (zonhit-changed) zon_join names every chunk as failed
##                      because its file changed since the split, and returns
##                      nothing
##   to-file            zon_join writes the result to a file, in memory that
##                      grows by less than a third of the result's bytes, and
##                      the file holds the in-memory join's bits
function cluster_check (action, dir, job, varargin)
  folder = fullfile (dir, job);
  reference = fullfile (dir, [job "-reference.mat"]);
  switch (action)
    case "prepare"
      prepare (folder, reference, job);
    case "same"
      want = load (reference);
      got = zon_join (folder);
      if (! strcmp (class (got), class (want.result)) || ! isequal (size (got), size (want.result)))
        error ("cluster_check: %s: a %s of %s, where one call gives a %s of %s", job, class (got),
               mat2str (size (got)), class (want.result), mat2str (size (want.result)));
      endif
      same = same_bits (double (got), double (want.result));
      if (! all (same))
        error ("cluster_check: %s: %d of %d elements differ from one call's", job, nnz (! same), numel (got));
      endif
      printf ("%s: the joined result has one call's class, size (%s) and bits\n", job, mat2str (size (got)));
    case "missing"
      expected = str2num (varargin{1});
      message = join_error (folder);
      ## The chunks named without a result, wherever the message lists them.
      named = [];
      for line = strsplit (message, "\n")
        t = regexp (line{1}, '^  chunks? ([0-9,-]+): no result', "tokens", "once");
        if (! isempty (t))
          named = [named numbers_of(t{1})];
        endif
      endfor
      if (! isequal (sort (named), sort (expected)))
        error ("cluster_check: %s: zon_join names %s as lost, where %s were:\n%s", job,
               mat2str (named), mat2str (expected), message);
      endif
      command = regexp (message, 'sbatch --array=[^\n]+', "match", "once");
      printf ("%s: zon_join names exactly the lost chunks %s\nRESUBMIT: %s\n", job, mat2str (expected), command);
    case "failed"
      ## zonhit-bad: chunk 5 failed with the one call's text, chunk 7 (which
      ## names another function) was refused and ran nothing, and no other.
      want = load (reference);
      message = join_error (folder);
      expected = {sprintf("chunk 5 failed: %s", want.message), ...
                  "chunk 7 failed: zon_chunk: .*chunk_00007.zon names a function other than its job's \\(zonhit\\): refused"};
      lines = strsplit (message, "\n");
      reported = strtrim (lines(strncmp (lines, "  chunk", 7)));
      if (numel (reported) != 2 || ! strcmp (reported{1}, expected{1})
          || isempty (regexp (reported{2}, expected{2}, "once")))
        error ("cluster_check: %s: zon_join should name chunk 5, failed with \"%s\", and chunk 7, refused:\n%s",
               job, want.message, message);
      endif
      if (exist (want.marker, "file"))
        error ("cluster_check: %s: chunk 7, which names system, ran its command", job);
      endif
      printf ("%s: zon_join returns nothing and reports:\n  %s\n", job, strjoin (reported, "\n  "));
    case "changed"
      message = join_error (folder);
      lines = strsplit (message, "\n");
      reported = lines(strncmp (lines, "  chunk", 7));
      changed = regexp (reported, '^  chunk \d+ failed: zon_chunk: .*changed\.bin has changed since the job was split', "once");
      if (numel (reported) != 5 || any (cellfun (@isempty, changed)))
        error ("cluster_check: %s: zon_join should name its 5 chunks as failed, their file changed:\n%s", job, message);
      endif
      printf ("%s: zon_join returns nothing and names its 5 chunks: their file changed since the split\n", job);
    case "to-file"
      file = fullfile (dir, [job ".bin"]);
      zon_join (folder, 1);  # the functions loaded, and their first memory
      before = peak_memory ();
      shape = zon_join (folder, file);
      grown = peak_memory () - before;
      want = load (reference);
      bytes = numel (want.result);
      if (! isequal (shape, size (want.result)) || grown > bytes / 3)
        error ("cluster_check: %s: zon_join to a file gave the size %s (one call: %s), its peak memory grew by %d bytes, for a result of %d",
               job, mat2str (shape), mat2str (size (want.result)), grown, bytes);
      endif
      fid = fopen (file);
      back = fread (fid, [shape(2), Inf], "uint8=>logical")';
      fclose (fid);
      if (! isequal (back, zon_join (folder)))
        error ("cluster_check: %s: the file differs from the in-memory join", job);
      endif
      printf ("%s: joined to a file of %d bytes, the in-memory join's bits, the peak memory grown by %d bytes\n",
              job, bytes, grown);
    case "running"
      message = join_error (folder);
      notes = regexp (readdir (folder), '^run_[0-9a-f]+_(\d+)\.txt$', "tokens", "once");
      started = unique (cellfun (@(t) str2double (t{1}), notes(! cellfun (@isempty, notes))))';
      named = cellfun (@(t) str2double (t{1}), regexp (message, '(?m)^  chunk (\d+): still running \(Slurm job \d+ on n\d', "tokens"));
      again = [];
      for line = regexp (message, 'sbatch --array=[^\n]+', "match")
        ids = regexp (line{1}, '--array=(\S+)', "tokens", "once"){1};
        offset = 0;
        o = regexp (line{1}, "' (\\d+)$", "tokens", "once");
        if (! isempty (o))
          offset = str2double (o{1});
        endif
        again = [again numbers_of(ids) + offset];
      endfor
      if (isempty (started) || ! isequal (sort (named), started) || any (ismember (again, started)))
        error ("cluster_check: %s: tasks of chunks %s run, yet zon_join names %s as running and resubmits %s:\n%s",
               job, mat2str (started), mat2str (named), mat2str (again), message);
      endif
      printf ("%s: zon_join names the running chunks %s apart and resubmits only %s\n", job, mat2str (started), mat2str (again));
    case "nodes"
      j = data (fullfile (folder, "job.zon"), "job", "", 0);
      for i = 1:j.count
        file = fullfile (folder, sprintf ("result_%05d.zon", i));
        if (exist (file, "file"))
          r = data (file, {"result", "record"}{1 + strcmp (j.form, "grid")}, j.id, i);
          printf ("%d %s\n", i, r.node);
        endif
      endfor
    otherwise
      error ("cluster_check: unknown action %s", action);
  endswitch
endfunction

function prepare (folder, reference, job)
  rand ("state", 42);
  switch (job)
    case {"zonhit", "zonhit-bad", "zonhit-long", "zonhit-long4"}
      long = strncmp (job, "zonhit-long", 11);
      m = 1000 + 99000 * long;
      t = 2 * pi * (0:m-1)' / m;
      r = 0.4 * (1 + 0.15 * sin (5 * t) + 0.05 * cos (13 * t));
      outline = [0.5 + r .* cos(t), 0.5 + r .* sin(t)];
      points = rand (3e6 - 1.8e6 * long - 0.8e6 * strcmp (job, "zonhit-long4"), 2) * 1.2 - 0.1;
      zon_split (folder, "zonhit", outline, points, 250000 - 150000 * long);
      if (strcmp (job, "zonhit-bad"))
        ## Chunk 5 with a polygon of 3 columns: what one call with it gives.
        j = data (fullfile (folder, "job.zon"), "job", "", 0);
        chunk = data (fullfile (folder, "chunk_00005.zon"), "chunk", j.id, 5);
        chunk.polygon = [outline outline(:, 1)];
        rewrite (fullfile (folder, "chunk_00005.zon"), "chunk", j.id, 5, chunk);
        try
          feval (chunk.name, chunk.polygon, chunk.points);
          error ("cluster_check: the bad chunk raised no error");
        catch err
          message = err.message;
        end_try_catch
        ## Chunk 7 names system (its polygon a command would be refused
        ## before the name is looked at).
        seven = data (fullfile (folder, "chunk_00007.zon"), "chunk", j.id, 7);
        marker = fullfile (fileparts (folder), "system-ran");
        seven.name = "system";
        rewrite (fullfile (folder, "chunk_00007.zon"), "chunk", j.id, 7, seven);
        save (reference, "message", "marker", "-v7");
        return;
      endif
      result = zonhit (outline, points);
    case "zonsurf"
      polygons = cell (100, 200);
      for i = 1:numel (polygons)
        m = 3 + floor (rand () * 38);
        a = sort (rand (m, 1)) * 2 * pi;
        polygons{i} = [cos(a), sin(a)] .* (0.5 + rand (m, 1)) + rand (1, 2) * 100;
      endfor
      zon_split (folder, "zonsurf", polygons, 4000);
      result = zonsurf (polygons);
    case "zonmask-grid"
      m = 10000;
      t = 2 * pi * (0:m-1)' / m;
      r = 0.4 * (1 + 0.15 * sin (5 * t) + 0.05 * cos (13 * t) + 0.02 * rand (m, 1));
      outline = [0.5 + r .* cos(t), 0.5 + r .* sin(t)];
      xs = linspace (-0.1, 1.1, 6000);
      ys = linspace (1.1, -0.1, 4000);
      zon_split (folder, "zonmask", outline, xs, ys, 200);
      result = zonmask (outline, xs, ys);
    case {"zonhit-tiles", "zonhit-changed"}
      m = 1000;
      t = 2 * pi * (0:m-1)' / m;
      r = 0.4 * (1 + 0.15 * sin (5 * t) + 0.05 * cos (13 * t));
      outline = [0.5 + r .* cos(t), 0.5 + r .* sin(t)];
      tiles = fullfile (fileparts (folder), [job "-files"]);
      mkdir (tiles);
      if (strcmp (job, "zonhit-tiles"))
        names = {fullfile(tiles, "a.mat"), fullfile(tiles, "b.mat"), fullfile(tiles, "c.bin")};
        sets = {rand(8e5, 2), rand(2e5, 2), rand(1e6, 2)};
        points = sets{1};
        save ("-v6", names{1}, "points");
        points = sets{2};
        save ("-v6", names{2}, "points");
        raw = 3;
      else
        names = {fullfile(tiles, "changed.bin")};
        sets = {rand(5e5, 2)};
        raw = 1;
      endif
      fid = fopen (names{raw}, "w");
      fwrite (fid, sets{raw}.', "double", 0, "ieee-le");
      fclose (fid);
      zon_split (folder, "zonhit", outline, names, 250000 - 150000 * (raw == 1));
      if (raw == 1)
        pause (0.05);
        fid = fopen (names{1}, "r+");
        fseek (fid, 16 * 12345, "bof");
        fwrite (fid, [0.5 0.5], "double", 0, "ieee-le");
        fclose (fid);
      endif
      result = zonhit (outline, vertcat (sets{:}));
    otherwise
      error ("cluster_check: no job %s", job);
  endswitch
  save (reference, "result", "-v7");
endfunction

## A job's file read, and written, with zon's own reader and writer (the
## tests alone reach into zon's private folder for them).
function vars = data (file, what, id, index)
  private = fullfile (fileparts (which ("zon_join")), "private");
  addpath (private);
  [vars, reason] = zon_data_read (file, what, id, index, {});
  rmpath (private);
  if (! isempty (reason))
    error ("cluster_check: %s %s", file, reason);
  endif
endfunction

function rewrite (file, what, id, index, vars)
  private = fullfile (fileparts (which ("zon_join")), "private");
  addpath (private);
  problem = zon_data_write (file, what, id, index, vars);
  rmpath (private);
  if (! isempty (problem))
    error ("cluster_check: cannot write %s: %s", file, problem);
  endif
endfunction

## The text of zon_join's error; an error of its own where zon_join returns.
function message = join_error (folder)
  try
    zon_join (folder);
  catch err
    message = err.message;
    return;
  end_try_catch
  error ("cluster_check: zon_join returned a result for %s", folder);
endfunction

## This Octave's peak resident memory so far, in bytes (VmHWM).
function bytes = peak_memory ()
  status = fileread ("/proc/self/status");
  kb = regexp (status, 'VmHWM:\s*(\d+) kB', "tokens", "once");
  bytes = str2double (kb{1}) * 1024;
endfunction

## "1,3,5-7" as [1 3 5 6 7].
function n = numbers_of (text)
  n = [];
  for item = strsplit (text, ",")
    ends = str2double (strsplit (item{1}, "-"));
    n = [n ends(1):ends(end)];
  endfor
endfunction
