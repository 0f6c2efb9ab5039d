#!/bin/bash
# A small file system for the data file's full-disk case, mounted for the
# test and taken away after it:
#   full_disk.sh mount|umount DIR
# Where mounting is not allowed (a container without the right), nothing is
# mounted and the case skips itself.
set -u
dir="$2"
case "$1" in
  mount)
    mkdir -p "$dir"
    mountpoint -q "$dir" && exit 0
    mount -t tmpfs -o size=64k korvane-full-disk "$dir" 2>/dev/null ||
      echo "no tmpfs could be mounted at $dir here: the full-disk case will skip"
    ;;
  umount)
    if mountpoint -q "$dir"; then umount "$dir"; fi
    ;;
esac
exit 0
