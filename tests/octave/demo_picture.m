## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

function demo_picture (name, file)
  ## demo_picture (NAME, FILE): runs NAME's first demo with no display (its
  ## figures invisible, drawn by gnuplot), saves the picture it drew to FILE
  ## (PNG) and checks it: a PNG file, the size asked for, an image in the
  ## figure, and both the mask's colours in the picture.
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
  colours = unique (reshape (picture, [], size (picture, 3)), "rows");
  sea = any (all (abs (double (colours) - [140 191 242]) < 30, 2));
  land = any (all (abs (double (colours) - [115 179 89]) < 30, 2));
  if (size (picture, 1) < 200 || size (picture, 2) < 200 || ! sea || ! land)
    error ("demo_picture: %s (%d-by-%d) does not show the sea and the land", file, rows (picture), columns (picture));
  endif
  printf ("demo %s: a picture of %d by %d pixels with the sea and the land, in %s\n", name, columns (picture),
          rows (picture), file);
endfunction
