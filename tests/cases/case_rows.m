## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## ROWS = case_rows (FILE, ...): the cases of the case files, in order (their
## language: README.md beside this file), as a struct array with the fields
## below. A row of the module "polygon sets" stands for one row of each
## module of zon that takes a polygon set (modules.mk, by its kind), its error
## text in that module's form (bare, or led by the name, " :  ").
##   file, line  where the case is
##   module      the function it calls
##   what        what the case shows
##   inputs      a cell array of the call's inputs, each a parsed value
##   mode        "=" (exactly), "~" (within ulps units in the last place) or
##               "!" (an error)
##   ulps        for "~"
##   want        the parsed value the call gives, or for "!" the error text
## A parsed value is a struct: kind (its token: "d", "l", "c", "_", "t", ...),
## dims, numbers (its numbers as written), text (for "t") and elements (for
## "c": a cell array of parsed values). Octave's one reader of the case
## language: case_value makes the array of a parsed value (the case runner,
## the help's shown outputs), case_code plain code that makes it (the
## self-test, the help's examples).
function rows = case_rows (varargin)
  rows = struct ("file", {}, "line", {}, "module", {}, "what", {}, "inputs", {}, "mode", {},
                 "ulps", {}, "want", {});
  for f = 1:numel (varargin)
    file = varargin{f};
    lines = strsplit (strrep (fileread (file), "\r", ""), "\n", "CollapseDelimiters", false);
    for n = 1:numel (lines)
      line = lines{n};
      if (isempty (strtrim (line)) || line(1) == "#")
        continue;
      endif
      where = sprintf ("%s:%d", file, n);
      fields = strsplit (line, " | ");
      if (numel (fields) < 3)
        error ("case_rows: %s: fewer than three fields", where);
      endif
      inputs = cellfun (@(t) parse_field (t, where), fields(3:end-1), "UniformOutput", false);
      expect = fields{end};
      ulps = 0;
      if (expect(1) == "!")
        mode = "!";
        want = expect(3:end);
      else
        [mode, rest] = strtok (expect);
        if (mode(1) == "~")
          ulps = str2double (mode(2:end));
          mode = "~";
        elseif (! strcmp (mode, "="))
          error ("case_rows: %s: the expectation \"%s\" is none of =, ~N, !", where, mode);
        endif
        want = parse_field (rest, where);
      endif
      module = strtrim (fields{1});
      if (strcmp (module, "polygon sets"))
        [names, forms] = set_modules ();
      else
        names = {module};
        forms = {"bare"};
      endif
      for k = 1:numel (names)
        text = want;
        if (mode == "!" && strcmp (forms{k}, "named"))
          text = [names{k} " :  " want];
        endif
        rows(end+1) = struct ("file", file, "line", n, "module", names{k}, "what", fields{2},
                              "inputs", {inputs}, "mode", mode, "ulps", ulps, "want", text);
      endfor
    endfor
  endfor
endfunction

## The modules that take a polygon set, and the forms of their error texts.
function [names, forms] = set_modules ()
  persistent cached;
  if (isempty (cached))
    addpath (fullfile (fileparts (mfilename ("fullpath")), "..", "octave"));  # zon_modules
    [modules, names] = zon_modules ();
    cached = {names, cellfun(@(n) modules.(n).form, names, "UniformOutput", false)};
  endif
  [names, forms] = cached{:};
endfunction

function value = parse_field (text, where)
  tokens = strsplit (strtrim (text));
  [value, next] = parse_value (tokens, 1, where);
  if (next <= numel (tokens))
    error ("case_rows: %s: %d tokens left over in \"%s\"", where, numel (tokens) - next + 1, text);
  endif
endfunction

function [v, k] = parse_value (tokens, k, where)
  if (k > numel (tokens))
    error ("case_rows: %s: a value ends early", where);
  endif
  v = struct ("kind", tokens{k}, "dims", [], "numbers", {{}}, "text", "", "elements", {{}});
  k++;
  switch (v.kind)
    case {"_", "s", "fh"}
    case "t"
      v.text = tokens{k};
      k++;
    case "S"
      v.dims = parse_dims (tokens{k}, where);
      k++;
    case "big"
      v.text = tokens{k};  # what it reports sizes of: d or c
      v.dims = parse_dims (tokens{k+1}, where);
      k += 2;
    case {"d", "l", "i8", "u8", "i16", "u16", "i32", "u32", "i64", "u64", "f", "ch", "sp", "z"}
      v.dims = parse_dims (tokens{k}, where);
      count = prod (v.dims) * (1 + strcmp (v.kind, "z"));
      if (k + count > numel (tokens))
        error ("case_rows: %s: %d numbers expected after %s %s", where, count, v.kind, tokens{k});
      endif
      v.numbers = tokens(k+1:k+count);
      if (any (isnan (str2double (v.numbers)) & ! strcmpi (v.numbers, "nan")))
        error ("case_rows: %s: bad numbers after %s %s", where, v.kind, tokens{k});
      endif
      k += 1 + count;
    case "c"
      v.dims = parse_dims (tokens{k}, where);
      k++;
      for e = 1:prod (v.dims)
        [v.elements{e}, k] = parse_value (tokens, k, where);
      endfor
    otherwise
      error ("case_rows: %s: unknown value kind \"%s\"", where, v.kind);
  endswitch
endfunction

function dims = parse_dims (token, where)
  dims = str2double (strsplit (token, "x"));
  if (numel (dims) < 2 || any (isnan (dims)))
    error ("case_rows: %s: bad dimensions \"%s\"", where, token);
  endif
endfunction
