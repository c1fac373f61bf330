## Copyright (c) 2026 The zon developers
## SPDX-License-Identifier: MIT

## Points in a polygon, in Octave: zonhit against the plain scalar loop over
## the kernel (scalar_hit), against Octave's inpolygon, and against the floor
## the host sets (fill_flags: a module that only makes and fills the K-by-1
## logical output). Polygons: a box and a diamond (M = 4; every point of the
## diamond's band straddles two slanted edges) and a smooth non-convex outline
## of M = 10, 100 and 1000 vertices; K = 1e5 and 5e6 points over a square a
## little larger than the polygon. Prints times and ratios from one run.
rand ("seed", 3);
shapes = {"box", "diamond", "M=10", "M=100", "M=1000"};
for k = [1e5 5e6]
  pts = 1.2 * rand (k, 2) - 0.1;
  reps = 9 - 6 * (k > 1e6);
  t_floor = best_time (@() fill_flags ([0 0; 1 0; 1 1], pts), reps);
  printf ("\nzonhit, K = %d points; host floor (make and fill the output) %.2f ns per point\n",
          k, 1e9 * t_floor / k);
  printf ("  %-8s %10s %10s %10s %12s %10s %10s %12s\n", "polygon", "zonhit ms", "ns/point",
          "- floor", "scalar ms", "vs scalar", "x floor", "vs inpolygon");
  for s = shapes
    switch (s{1})
      case "box"
        poly = [0.2 0.3; 0.8 0.3; 0.8 0.7; 0.2 0.7];
      case "diamond"
        poly = [0.9 0.5; 0.5 0.9; 0.1 0.5; 0.5 0.1];
      otherwise
        m = str2double (s{1}(3:end));
        t = 2*pi*(0:m-1)'/m;
        r = 0.4 * (1 + 0.15*sin(5*t) + 0.05*cos(13*t));
        poly = [0.5 + r.*cos(t), 0.5 + r.*sin(t)];
    endswitch
    t_zon = best_time (@() zonhit (poly, pts), reps);
    t_scalar = best_time (@() scalar_hit (poly, pts), 1 + 2 * (k < 1e6));
    if (! isequal (zonhit (poly, pts), scalar_hit (poly, pts)))
      error ("bench_zonhit: zonhit and the scalar loop disagree for the %s", s{1});
    endif
    vs_inpoly = "";
    if (k <= 1e5)  # inpolygon at 5e6 points would take minutes
      t0 = tic ();
      inpolygon (pts(:,1), pts(:,2), poly(:,1), poly(:,2));
      vs_inpoly = sprintf ("%11.0fx", toc (t0) / t_zon);
    endif
    printf ("  %-8s %10.3f %10.2f %10.2f %12.1f %9.1fx %9.2fx %12s\n", s{1}, 1e3*t_zon,
            1e9*t_zon/k, 1e9*(t_zon - t_floor)/k, 1e3*t_scalar, t_scalar / t_zon,
            t_zon / t_floor, vs_inpoly);
  endfor
endfor
