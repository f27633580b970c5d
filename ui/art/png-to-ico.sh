#!/bin/sh
# Wraps a 256 x 256 PNG into a Windows icon file: a one-entry icon directory and then the PNG
# itself, which Windows (Vista and later) reads as it is.
#   png-to-ico.sh IN.png OUT.ico
set -eu
png=$1
ico=$2
size=$(stat -c %s "$png")
byte() { printf "\\$(printf %03o "$1")"; }
{
  byte 0; byte 0; byte 1; byte 0; byte 1; byte 0   # reserved, type 1 (icon), one image
  byte 0; byte 0; byte 0; byte 0                   # 256 x 256 (written as 0), no palette
  byte 1; byte 0; byte 32; byte 0                  # one plane, 32 bits a pixel
  byte $((size & 255)); byte $((size >> 8 & 255)); byte $((size >> 16 & 255)); byte $((size >> 24 & 255))
  byte 22; byte 0; byte 0; byte 0                  # the image follows these 22 bytes
  cat "$png"
} >"$ico"
