# The kinetic energy over a recorded run, from ballsim-record's --lab CSV, as an SVG:
#   gnuplot -c scripts/lab-chart.gp RUN.csv CHART.svg TITLE
# A fixed size and font, no date in the file: the same CSV always gives the same bytes.
set terminal svg size 640,240 font "sans,11" background rgb "white"
set output ARG2
set datafile separator ","
set key autotitle columnhead
set title ARG3 noenhanced
set xlabel "frame"
set ylabel "kinetic energy"
set yrange [0:*]
set xrange [0:*]
set grid ytics lc rgb "#dddddd"
set border 3
set tics nomirror
set offsets 0, 0, graph 0.05, 0
plot ARG1 using "frame":"kinetic" with steps lw 1.5 lc rgb "#aa5500" notitle
