## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## bench_cluster_files (FOLDER): what a job's files cost a point, against
## fwrite and fread of the same points measured side by side in the same
## folder (FOLDER, on the disk the jobs would use): zon_split on points in
## memory and on a grid, a chunk's load, zon_chunk's save of its result
## (with its checks and read-back), and zonmask's own time, at M = 10,
## 1e3 and 1e5 (coastlines), each on 1e7 points in 4 chunks. Run from build/ with the
## modules and build/cluster on the path. Prints ns a point, and the ratios
## the files are held to: split / fwrite (goal <= 2), (load + save) / fread
## (goal <= 1.5). Also the fwrite with its file flushed to the disk after
## (fw+sync), as zon_split flushes each chunk before it reads it back. The
## writes are the fastest of three (fwrite, fw+sync) and of two (split).
function bench_cluster_files (folder)
  k = 1e7;
  printf ("CPU: %s\n", strtrim (regexp (fileread ("/proc/cpuinfo"), 'model name\s*:\s*([^\n]*)', "tokens", "once"){1}));
  printf ("%-10s %7s | %7s %8s %7s | %7s %7s %7s %7s | %6s %6s\n", "case", "M", "fwrite", "fw+sync", "fread", ...
          "split", "load", "save", "module", "s/fw", "ls/fr");
  for m = [10 1e3 1e5]
    outline = coastline (m);
    lo = min (outline);
    hi = max (outline);
    points = lo + rand (k, 2) .* (hi - lo);
    side = round (sqrt (k));
    xs = linspace (lo(1), hi(1), side);
    ys = linspace (lo(2), hi(2), k / side);
    for form = {"scattered", "grid"}
      job = fullfile (folder, sprintf ("%s-%d", form{1}, m));
      raw = [job ".bin"];
      w = ws = Inf;  # the fastest of three, which this disk's load can slow by 3 times
      for rep = 1:3
        t0 = tic (); fid = fopen (raw, "w"); fwrite (fid, points, "double"); fclose (fid); w = min (w, toc (t0));
        delete (raw);
        t0 = tic (); fid = fopen (raw, "w"); fwrite (fid, points, "double"); fclose (fid);
        system (["sync --data -- '" raw "'"]); ws = min (ws, toc (t0));
        if (rep < 3)
          delete (raw);
        endif
      endfor
      t0 = tic (); fid = fopen (raw, "r"); q = fread (fid, [k 2], "double"); fclose (fid); rd = toc (t0) / 4;
      clear q;
      delete (raw);
      split = Inf;  # the faster of two
      for rep = 1:2
        if (rep > 1)
          confirm_recursive_rmdir (false, "local");
          rmdir (job, "s");
        endif
        t0 = tic ();
        if (strcmp (form{1}, "scattered"))
          n = zon_split (job, "zonmask", outline, points, k / 4);
        else
          n = zon_split (job, "zonmask", outline, xs, ys, ceil (numel (ys) / 4));
        endif
        split = min (split, toc (t0));
      endfor
      ## The job's files through zon's own reader (its private folder).
      addpath (fullfile (fileparts (which ("zon_chunk")), "private"));
      jf = zon_data_read (fullfile (job, "job.zon"), "job", "", 0, {});
      t0 = tic (); chunk = zon_data_read (fullfile (job, "chunk_00001.zon"), "chunk", jf.id, 1, {}); ld = toc (t0);
      if (isfield (chunk, "points"))
        args = {chunk.polygon, chunk.points};
      else
        args = {chunk.polygon, chunk.xs, chunk.ys};
      endif
      t0 = tic (); zonmask (args{:}); module = toc (t0);
      clear chunk args;
      t0 = tic (); zon_chunk (job, 1); whole = toc (t0);
      what = {"result", "record"}{1 + strcmp (jf.form, "grid")};
      result = zon_data_read (fullfile (job, "result_00001.zon"), what, jf.id, 1, {});
      rmpath (fullfile (fileparts (which ("zon_chunk")), "private"));
      n = jf.sizes(1);
      if (strcmp (jf.form, "grid"))
        n *= jf.shape(2);
      endif
      save = whole - ld - result.seconds;
      confirm_recursive_rmdir (false, "local");
      rmdir (job, "s");
      ns = 1e9 * [w / k, ws / k, rd * 4 / k, split / k, ld / n, save / n, module / n];
      printf ("%-10s %7d | %7.1f %8.1f %7.1f | %7.1f %7.1f %7.1f %7.1f | %6.2f %6.2f\n", form{1}, m, ns, ...
              ns(4) / ns(1), (ns(5) + ns(6)) / ns(3));
    endfor
  endfor
  printf ("ns a point: fwrite (and flushed)/fread of the points (16 bytes each), zon_split, a chunk's load, zon_chunk's\n");
  printf ("save of its result with its checks and read-back, zonmask's own call; for the grid, the\n");
  printf ("fwrite/fread columns are those of as many scattered points, which the grid never writes\n");
endfunction
