# The six programs: the one list of them, what builds each, and how a desktop, a package
# and a manual page present them; each fact once.
# BALLSIM_PROGRAMS : every program, in the order of the launcher's keys 1 to 6, on one line
#                    (scripts/programs.sh reads it); NAME is its executable, its namespace
#                    (entry point NAME::main) and its page
# NAME_sources  : its source files, from the project's root: the first is NAME.cpp
#                 with NAME::main, the others what it alone uses
# NAME_title    : the desktop entry's generic name
# NAME_comment  : one line: what the program shows (--help, the desktop entry, ballsim(7))
# NAME_keywords : words a menu search finds it by, each ended by ';'
# NAME_frame    : recorder options that stop at the picture its icon is cut from
# NAME_crop     : the part of that picture the icon shows, WxH+X+Y in page pixels
# NAME_screen   : its screen, WxH pixels; a page shows every screen at 4:3
# NAME_mouse    : ON when it reads the mouse: its page offers to let the mouse go
# NAME_hint     : its own keys in the hint the window lays over the picture at the start,
#                 and the page under it: each key where it acts and what it does
# NAME_gif      : recorder options of docs/NAME.gif, the README's picture (scripts/gifs)
# The launcher, ballsim, has a title, a comment and keywords of its own (ballsim_...);
# its tiles show each program's name and title over the picture of NAME_frame.

set(BALLSIM_PROGRAMS duo2d swarm2d duo3d swarm3d crowd3d table3d)

set(BALLSIM_ID_PREFIX org.ballsim) # reverse-DNS prefix of the desktop ids and the icons
set(BALLSIM_SUMMARY "Six small physics programs of colliding balls")
# One paragraph, in the lines of at most 79 columns that the package's control file takes;
# the manual page and the metainfo join them into one.
set(BALLSIM_DESCRIPTION
    "Six small interactive programs simulate collisions between balls and draw them
on a 16-colour screen: watch how impacts, attraction, damping and a perspective
camera behave. Two programs work in the plane, three in space seen from above,
and one on a table with cushions, gravity and friction, seen through a camera
that the mouse turns.")
set(ballsim_title "Physics programs of colliding balls")
set(ballsim_comment "Choose one of six programs of colliding balls by its picture, and run it")
set(ballsim_keywords "physics;collision;impact;attraction;billiards;simulation;")
# The date of the release that project(VERSION) names, for the metainfo and the manual pages.
set(BALLSIM_RELEASE_DATE 2026-12-22)

set(duo2d_sources planar/duo2d.cpp)
set(duo2d_title "Elastic impact of two balls")
set(duo2d_comment "Two balls in the plane meet once in a perfectly elastic impact, which draws each velocity split along and across the line of centres")
set(duo2d_keywords "collision;impact;elastic;momentum;velocity;")
set(duo2d_frame --polls 416)
set(duo2d_crop 120x120+196+145)
set(duo2d_screen 640x480)
set(duo2d_mouse OFF)
set(duo2d_gif --polls 900 --every 6)

set(swarm2d_sources planar/swarm2d.cpp)
set(swarm2d_title "Attracting balls in the plane")
set(swarm2d_comment "Twenty balls in the plane pull each other together and collide with damped impacts")
set(swarm2d_keywords "collision;attraction;gravity;damping;swarm;")
set(swarm2d_frame --time 11 --polls 1500)
set(swarm2d_crop 220x220+306+39)
set(swarm2d_screen 640x480)
set(swarm2d_mouse OFF)
set(swarm2d_hint "Enter scatters the balls anew, at rest")
set(swarm2d_gif --time 11 --polls 3000 --every 10)

set(duo3d_sources spatial/duo3d.cpp)
set(duo3d_title "Two balls in space")
set(duo3d_comment "Two balls in space, seen from above, meet and part")
set(duo3d_keywords "collision;impact;elastic;space;3D;")
set(duo3d_frame --polls 410)
set(duo3d_crop 150x150+93+145)
set(duo3d_screen 640x480)
set(duo3d_mouse OFF)
set(duo3d_hint "Enter scatters the balls anew")
set(duo3d_gif --time 5 --polls 1200 --every 8)

set(swarm3d_sources spatial/swarm3d.cpp)
set(swarm3d_title "Attracting balls in space")
set(swarm3d_comment "Twenty attracting balls in space, seen from above")
set(swarm3d_keywords "collision;attraction;gravity;swarm;space;3D;")
set(swarm3d_frame --time 11 --polls 1500)
set(swarm3d_crop 180x180+137+153)
set(swarm3d_screen 640x480)
set(swarm3d_mouse OFF)
set(swarm3d_hint "Enter scatters the balls anew, at rest")
set(swarm3d_gif --time 11 --polls 3000 --every 10)

set(crowd3d_sources spatial/crowd3d.cpp)
set(crowd3d_title "A crowd of balls in space")
set(crowd3d_comment "Thirty attracting balls in space, seen from above, with their own contact rule")
set(crowd3d_keywords "collision;attraction;gravity;crowd;space;3D;")
set(crowd3d_frame --time 11 --polls 1500)
set(crowd3d_crop 110x110+133+145)
set(crowd3d_screen 640x480)
set(crowd3d_mouse OFF)
set(crowd3d_hint "Enter scatters the balls anew, at rest in one plane")
set(crowd3d_gif --time 11 --polls 3000 --every 10)

set(table3d_sources table/table3d.cpp table/trote.cpp table/prumet.cpp table/mouse.cpp table/physics.cpp)
set(table3d_title "Balls on a table")
set(table3d_comment "Nine balls on a table with cushions, gravity and friction, seen through an orbiting camera: shoot the white ball along the view")
set(table3d_keywords "billiards;pool;collision;friction;camera;perspective;")
set(table3d_frame --time 2666 --mouse 2:0:-130 --polls 40)
set(table3d_crop 400x280+134+56)
set(table3d_screen 640x350)
set(table3d_mouse ON)
set(table3d_hint "mouse turns the camera · space shoots · Enter scatters anew · Ctrl+F10 frees the mouse")
# Tilt the camera down, turn it a little, charge a shot over 25 steps, then follow the cue ball.
set(table3d_gif --time 2666 --mouse 2:0:-100 --mouse 20:60:0
    --key 60:space --key 61:space --key 62:space --key 63:space --key 64:space --key 65:space
    --key 66:space --key 67:space --key 68:space --key 69:space --key 70:space --key 71:space
    --key 72:space --key 73:space --key 74:space --key 75:space --key 76:space --key 77:space
    --key 78:space --key 79:space --key 80:space --key 81:space --key 82:space --key 83:space
    --key 84:space --key 100:a --polls 700 --every 4)
