## Points in a polygon: zonhit against Octave's inpolygon and against the plain
## scalar loop over the kernel (scalar_hit), at M = 4 (a box), 10, 100 and 1000
## vertices. Prints times and ratios from one run.
rand ("seed", 3);
k = 1e5;
pts = 1.2 * rand (k, 2) - 0.1;
printf ("zonhit, %d points\n", k);
printf ("  %5s %12s %12s %12s %10s %10s\n", "M", "zonhit ms", "scalar ms", "inpolygon ms",
        "vs scalar", "vs inpoly");
for m = [4 10 100 1000]
  if (m == 4)
    poly = [0.2 0.3; 0.8 0.3; 0.8 0.7; 0.2 0.7];
  else
    t = 2*pi*(0:m-1)'/m;
    r = 0.4 * (1 + 0.15*sin(5*t) + 0.05*cos(13*t));
    poly = [0.5 + r.*cos(t), 0.5 + r.*sin(t)];
  endif
  t_zon = best_time (@() zonhit (poly, pts), 9);
  t_scalar = best_time (@() scalar_hit (poly, pts), 3);
  t0 = tic ();
  ref = inpolygon (pts(:,1), pts(:,2), poly(:,1), poly(:,2));
  t_inpoly = toc (t0);
  if (! isequal (zonhit (poly, pts), scalar_hit (poly, pts)))
    error ("bench_zonhit: zonhit and the scalar loop disagree at M = %d", m);
  endif
  printf ("  %5d %12.3f %12.3f %12.1f %9.1fx %9.0fx   (%d flags differ from inpolygon)\n",
          m, 1e3*t_zon, 1e3*t_scalar, 1e3*t_inpoly, t_scalar / t_zon, t_inpoly / t_zon,
          sum (ref != zonhit (poly, pts)));
endfor
