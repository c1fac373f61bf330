## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function demo_picture (name, file, colours = [140 191 242; 115 179 89], what = "the sea and the land")
  ## demo_picture (NAME, FILE): runs NAME's first demo with no display (its
  ## figures invisible, drawn by gnuplot), saves the picture it drew to FILE
  ## (PNG) and checks it: a PNG file, the size asked for, an image in the
  ## figure, and both the mask's colours in the picture.
  ## demo_picture (NAME, FILE, COLOURS, WHAT): the colours that must be there
  ## are the rows of COLOURS (RGB, 0 to 255), which show WHAT.
  graphics_toolkit ("gnuplot");
  set (0, "defaultfigurevisible", "off");
  close all;
  unwind_protect
    evalc (sprintf ("demo ('%s', 1)", name));
    f = get (0, "currentfigure");
    if (isempty (f) || isempty (findobj (f, "type", "image")))
      error ("demo_picture: demo %s drew no image", name);
    endif
    if (exist (file, "file"))
      delete (file);
    endif
    print (f, file, "-dpng", "-r80");
  unwind_protect_cleanup
    close all;
  end_unwind_protect
  fid = fopen (file, "r");
  head = fread (fid, 8, "uint8=>uint8")';
  fclose (fid);
  if (! isequal (head, uint8 ([137 80 78 71 13 10 26 10])))
    error ("demo_picture: %s is not a PNG file", file);
  endif
  picture = imread (file);
  drawn = double (unique (reshape (picture, [], size (picture, 3)), "rows"));
  shown = arrayfun (@(c) any (all (abs (drawn - colours(c, :)) < 30, 2)), 1:rows (colours));
  if (size (picture, 1) < 200 || size (picture, 2) < 200 || ! all (shown))
    error ("demo_picture: %s (%d-by-%d) does not show %s (%d of %d colours missing)", file, rows (picture),
           columns (picture), what, nnz (! shown), rows (colours));
  endif
  printf ("demo %s: a picture of %d by %d pixels with %s, in %s\n", name, columns (picture), rows (picture),
          what, file);
endfunction
