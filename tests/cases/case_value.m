## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## VALUE = case_value (V): the array a parsed value of the case language
## stands for (case_rows.m; README.md beside this file). A cell element that
## holds no array ("_") is [], as Octave has no such element; sizes no array
## can have ("big") are an error, since only a host that makes arrays of its
## own can make them.
function value = case_value (v)
  switch (v.kind)
    case "_"
      value = [];
    case "s"
      value = struct ();
    case "S"
      value = repmat (struct (), v.dims);
    case "fh"
      value = @sin;
    case "t"
      value = v.text;
    case "c"
      value = cell (v.dims);
      for e = 1:numel (value)
        value{e} = case_value (v.elements{e});
      endfor
    case "z"
      numbers = str2double (v.numbers);
      half = prod (v.dims);
      value = complex (reshape (numbers(1:half), v.dims), reshape (numbers(half+1:end), v.dims));
    case {"d", "l", "i8", "u8", "i16", "u16", "i32", "u32", "i64", "u64", "f", "ch", "sp"}
      value = reshape (str2double (v.numbers), v.dims);
      switch (v.kind)
        case "l"
          value = logical (value);
        case {"i8", "u8", "i16", "u16", "i32", "u32", "i64", "u64"}
          value = cast (value, regexprep (v.kind, {"^i", "^u"}, {"int", "uint"}, "once"));
        case "f"
          value = single (value);
        case "ch"
          value = char (value);
        case "sp"
          value = sparse (value);
      endswitch
    otherwise
      error ("case_value: no array of kind \"%s\" can be made here", v.kind);
  endswitch
endfunction
