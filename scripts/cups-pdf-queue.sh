#!/usr/bin/env bash
# Starts a CUPS scheduler with a cups-pdf queue named PDF, for the printing
# tests that print through a real queue (tst_printwidgets' cupsQueue). The
# queue writes each job to $HOME/PDF/<title>*.pdf. Does nothing when the
# scheduler already runs with the queue; prints the scheduler's pid when it
# started one, so that the caller can stop it (kill PID) when done.
# Needs root (cupsd and lpadmin), and the packages cups and printer-driver-cups-pdf.
set -euo pipefail
if ! command -v cupsd >/dev/null 2>&1 && [ ! -x /usr/sbin/cupsd ]; then
    echo "cups-pdf-queue: cupsd is not installed" >&2
    exit 1
fi
started=""
if ! lpstat -r >/dev/null 2>&1; then
    /usr/sbin/cupsd -f >/tmp/vistello-cupsd.log 2>&1 &
    started=$!
    for _ in $(seq 1 50); do
        lpstat -r >/dev/null 2>&1 && break
        sleep 0.2
    done
    if ! lpstat -r >/dev/null 2>&1; then
        echo "cups-pdf-queue: cupsd did not start (see /tmp/vistello-cupsd.log)" >&2
        exit 1
    fi
fi
if ! lpstat -p PDF >/dev/null 2>&1; then
    lpadmin -p PDF -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -E 2>/dev/null
fi
lpstat -p PDF >/dev/null
[ -n "$started" ] && echo "$started"
exit 0
