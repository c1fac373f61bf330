## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function readme_maps (readme, maps)
  ## readme_maps (README, MAPS): the README's "Maps" recipe, as written, on
  ## this build's modules (on the path) and zonset (in the folder MAPS) in
  ## place of the installed package: it prints what the README shows after
  ## it, and draws a picture of the label grid (no display: the figure
  ## invisible, drawn by gnuplot). And the README's figures of what goes
  ## wrong without zonset (shaperead's structs passed as they are) hold on
  ## the recipe's grid.
  text = regexp (fileread (readme), "\n", "split");
  code = indented_block (text, find (strcmp (text, "    pkg load zon mapping"), 1), readme);
  said = find (strncmp (text, "draws the map of countries and prints", 37), 1);
  shown = indented_block (text, said + 2, readme);
  code = regexprep (code, '^pkg load zon mapping$', "pkg load mapping");
  addpath (maps);
  graphics_toolkit ("gnuplot");
  set (0, "defaultfigurevisible", "off");
  close all;
  unwind_protect
    printed = recipe (strjoin (code, "\n"));
    images = findobj (get (0, "currentfigure"), "type", "image");
    if (isempty (images) || ! isequal (size (get (images(1), "cdata")), [1800 3600]))
      error ("readme_maps: the recipe drew no picture of the 1800-by-3600 label grid");
    endif
  unwind_protect_cleanup
    close all;
  end_unwind_protect
  got = strsplit (strtrim (printed), "\n");
  if (! isequal (strtrim (got), strtrim (shown)))
    error ("readme_maps: the recipe printed\n%s\nwhere the README shows\n%s", printed, strjoin (shown, "\n"));
  endif
  printf ("the README's Maps recipe prints what it shows and draws its label grid\n");

  ## "on this grid N million cells come out wrong, M countries' polygons
  ## taking cells that are not theirs"
  claim = regexp (strjoin (text, " "), "on this grid ([0-9.]+) million cells come out wrong, ([0-9]+) countries'",
                  "tokens", "once");
  if (isempty (claim))
    error ("readme_maps: the README states no figure of the wrong cells");
  endif
  [L, glued] = wrong_cells (code);
  wrong = L != glued;
  countries = setdiff (unique (glued(wrong)), 0);  # those whose label lands where it should not
  if (abs (nnz (wrong) / 1e6 - str2double (claim{1})) >= 0.05 || numel (countries) != str2double (claim{2}))
    error ("readme_maps: passed as they are, %d cells are wrong, labelled with %d countries; the README says %s million and %s",
           nnz (wrong), numel (countries), claim{:});
  endif
  printf ("shaperead's structs as they are: %d cells wrong, labelled with %d countries, as the README says\n",
          nnz (wrong), numel (countries));
endfunction

function block = indented_block (text, first, readme)
  if (isempty (first) || first > numel (text) || ! strncmp (text{first}, "    ", 4))
    error ("readme_maps: %s lacks the Maps recipe or what it prints", readme);
  endif
  last = first;
  while (last < numel (text) && strncmp (text{last + 1}, "    ", 4))
    last++;
  endwhile
  block = regexprep (text(first:last), '^    ', "");
endfunction

function printed = recipe (code)
  printed = evalc (code);
endfunction

## The recipe's label grid, and the one of shaperead's structs as they are.
function [L, glued] = wrong_cells (code)
  eval (strjoin (code(1:find (strncmp (code, "L = zonwhich", 12), 1)), "\n"));
  glued = zonwhich (arrayfun (@(s) [s.X(:) s.Y(:)], S, "UniformOutput", false), xs, ys, "uint16");
endfunction
