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
    qt6-multimedia-dev libasound2-dev libcdio-dev libcdio-paranoia-dev \
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly \
    gstreamer1.0-libav gstreamer1.0-alsa gstreamer1.0-pulseaudio gstreamer1.0-gl libasound2-plugins \
    fluid-soundfont-gm libgl1-mesa-dri \
    clang libclang-rt-14-dev clang-format \
    python3-olefile libgsf-bin \
    pulseaudio pulseaudio-utils alsa-utils sox gstreamer1.0-tools xdotool \
    libbenchmark-dev \
    xvfb xauth x11-apps imagemagick graphicsmagick libvips-tools libjpeg-turbo-progs libtiff-tools netpbm time bc \
    xdg-utils poppler-utils cups printer-driver-cups-pdf
