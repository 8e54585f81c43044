#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test Vistello.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
    build-essential cmake ninja-build pkg-config \
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools \
    qt6-image-formats-plugins qt6-translations-l10n qt6-qpa-plugins fonts-dejavu-core \
    libgl-dev libxkbcommon-dev \
    libjpeg62-turbo-dev libpng-dev libgif-dev libtiff-dev libblkid-dev \
    libgraphicsmagick++1-dev libemf2svg-dev libwmf-dev qt6-svg-dev \
    clang libclang-rt-14-dev clang-format \
    python3-olefile libgsf-bin \
    libbenchmark-dev \
    xvfb xauth x11-apps imagemagick graphicsmagick libvips-tools libjpeg-turbo-progs libtiff-tools netpbm time bc \
    xdg-utils poppler-utils cups printer-driver-cups-pdf
