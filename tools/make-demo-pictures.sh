#!/usr/bin/env bash
# Draws the demo question set's picture attachments with ImageMagick (apt-get install imagemagick).
set -euo pipefail
demo="$(cd "$(dirname "$0")/../demo" && pwd)"

apples=()
for x in 70 180 290; do
    y=135
    apples+=(-fill '#d62828' -stroke '#7a1010' -strokewidth 3 -draw "circle $x,$y $((x + 42)),$y"
             -fill '#6a994e' -stroke '#386641' -draw "ellipse $((x + 14)),$((y - 46)) 16,8 0,360"
             -stroke '#6b3e26' -strokewidth 5 -draw "line $x,$((y - 40)) $((x + 4)),$((y - 58))"
             -fill white -stroke none -draw "ellipse $((x - 16)),$((y - 14)) 8,12 0,360")
done
convert -size 360x240 xc:'#fff8e7' -fill '#e9c46a' -stroke none -draw 'rectangle 0,190 360,240' \
    "${apples[@]}" -strip -quality 90 "$demo/ringo3.jpg"

convert -size 360x240 xc:'#bde0fe' \
    -fill '#ffd60a' -stroke none -draw 'circle 300,50 330,50' \
    -fill '#588157' -stroke '#344e41' -strokewidth 3 -draw 'polygon 20,220 140,60 260,220' \
    -fill '#a3b18a' -draw 'polygon 150,220 240,100 340,220' \
    -fill white -stroke none -draw 'polygon 112,97 140,60 168,97 154,90 140,100 126,90' \
    -fill '#6b9080' -draw 'rectangle 0,220 360,240' \
    -strip -type TrueColor BMP3:"$demo/yama.bmp"

stars=()
for at in 60,70 180,60 300,80 110,170 250,175; do
    stars+=(-draw "translate $at polygon 0,-30 9,-10 29,-9 13,4 18,24 0,12 -18,24 -13,4 -29,-9 -9,-10")
done
convert -size 360x240 xc:'#14213d' -fill '#ffd60a' -stroke '#fca311' -strokewidth 2 \
    "${stars[@]}" -strip -type TrueColor BMP3:"$demo/hoshi.bmp"
