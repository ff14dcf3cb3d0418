#!/bin/sh
# Runs a command where /dev/shm exists but cannot be written, as on some build daemons: in
# a user and mount namespace of its own, over a read-only memory file system.
#   read_only_shm.sh COMMAND...
# Exit code 77 (skipped) where such namespaces are not allowed.
unshare -rm true 2>/dev/null || { echo "skipped: no user namespaces"; exit 77; }
exec unshare -rm sh -c 'mount -t tmpfs -o ro tmpfs /dev/shm && exec "$@"' sh "$@"
