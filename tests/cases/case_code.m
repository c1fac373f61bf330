## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## [CODE, PLAIN] = case_code (V): plain code, the same in Octave and MATLAB,
## that makes the array a parsed value of the case language stands for
## (case_rows.m), with its numbers as the case writes them: a matrix as
## [1 2; 3 4], more dimensions through reshape, a cell array as {...}, a
## character row quoted. PLAIN is false (and CODE empty) where plain code
## cannot make it: cell elements that hold no array, structures, complex and
## sparse arrays, function handles, arrays of sizes no test can allocate.
function [code, plain] = case_code (v)
  code = "";
  plain = true;
  switch (v.kind)
    case "t"
      code = ["'" strrep(v.text, "'", "''") "'"];
    case "c"
      elements = cell (1, numel (v.elements));
      for e = 1:numel (v.elements)
        [elements{e}, ok] = case_code (v.elements{e});
        if (! ok)
          [code, plain] = deal ("", false);
          return;
        endif
      endfor
      if (isempty (elements))
        code = sprintf ("cell(%s)", dims_code (v.dims));
      elseif (numel (v.dims) == 2 && v.dims(1) == 1)
        code = ["{" strjoin(elements, ", ") "}"];
      else
        code = sprintf ("reshape({%s}, %s)", strjoin (elements, ", "), dims_code (v.dims));
      endif
    case {"d", "l", "i8", "u8", "i16", "u16", "i32", "u32", "i64", "u64", "f", "ch"}
      makers = struct ("d", "%s", "l", "logical(%s)", "i8", "int8(%s)", "u8", "uint8(%s)", "i16", "int16(%s)",
                       "u16", "uint16(%s)", "i32", "int32(%s)", "u32", "uint32(%s)", "i64", "int64(%s)",
                       "u64", "uint64(%s)", "f", "single(%s)", "ch", "char(%s)");
      if (isempty (v.numbers))
        array = sprintf ("zeros(%s)", dims_code (v.dims));
      elseif (numel (v.numbers) == 1)
        array = ["[" v.numbers{1} "]"];
      elseif (numel (v.dims) == 2)
        ## Row by row: the case lists the numbers column by column.
        rows = cell (1, v.dims(1));
        for r = 1:v.dims(1)
          rows{r} = strjoin (v.numbers(r:v.dims(1):end), " ");
        endfor
        array = ["[" strjoin(rows, "; ") "]"];
      else
        array = sprintf ("reshape([%s], %s)", strjoin (v.numbers, " "), dims_code (v.dims));
      endif
      code = sprintf (makers.(v.kind), array);
    otherwise
      plain = false;
  endswitch
endfunction

function c = dims_code (dims)
  c = ["[" strjoin(arrayfun (@num2str, dims, "UniformOutput", false), " ") "]"];
endfunction
