#!/usr/bin/env bash
# Installs the Debian 12 packages Vistello needs, in three sets:
#
#   build   to build the programs and run them (compilers, Qt, the picture
#           and sound libraries, and what the running program calls: Qt's
#           image plugins and French texts, a font, xdg-open, GStreamer's
#           players with a MIDI sound font, SANE for scanners, Xlib for
#           the screen capture)
#   test    to run the tests and the checks of CI: the format check, the
#           independent compound-file readers, poppler's PDF tools and a
#           CUPS PDF queue for the printed pages, libtiff's and netpbm's
#           tools for the written pictures, a sound server, ALSA's mixer,
#           sox and GStreamer's tools for the media tests, clang for the
#           fuzz targets, and Xvfb, xdotool and ImageMagick to drive the
#           real window (the screenshots of docs/) and the screen capture,
#           SANE's scanimage to check the scanner's pictures
#   bench   the tools the benchmarks of bench/ measure us against
#
# Usage: install-deps.sh [build] [test] [bench]   (no argument: all three)
set -euo pipefail

build_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-svg-dev
    libgl-dev libxkbcommon-dev
    libjpeg62-turbo-dev libpng-dev libgif-dev libtiff-dev libblkid-dev libgraphicsmagick++1-dev libemf2svg-dev
    libwebp-dev libheif-dev libjxl-dev libraw-dev liblcms2-dev
    qt6-multimedia-dev libasound2-dev libcdio-dev libcdio-paranoia-dev
    qt6-image-formats-plugins qt6-translations-l10n fonts-dejavu-core xdg-utils
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly
    gstreamer1.0-libav gstreamer1.0-alsa gstreamer1.0-pulseaudio gstreamer1.0-gl libasound2-plugins
    fluid-soundfont-gm libgl1-mesa-dri
    libsane-dev libx11-dev
)
test_packages=(
    clang-format
    python3-olefile libgsf-bin poppler-utils libtiff-tools netpbm cups printer-driver-cups-pdf
    clang libclang-rt-14-dev
    pulseaudio pulseaudio-utils alsa-utils sox gstreamer1.0-tools
    xvfb xauth xdotool imagemagick desktop-file-utils
    sane-utils
    webp libheif-examples libavif-bin libjxl-tools libimage-exiftool-perl liblcms2-utils libgs-common
)
bench_packages=(
    imagemagick graphicsmagick libvips-tools libgdk-pixbuf2.0-bin libjpeg-turbo-progs time bc
    libheif-examples heif-thumbnailer libraw-bin libimage-exiftool-perl webp libjxl-tools
)

sets=("$@")
if [ ${#sets[@]} -eq 0 ]; then sets=(build test bench); fi
packages=()
for set in "${sets[@]}"; do
    case "$set" in
        build) packages+=("${build_packages[@]}") ;;
        test) packages+=("${test_packages[@]}") ;;
        bench) packages+=("${bench_packages[@]}") ;;
        *) echo "install-deps.sh: unknown set '$set' (build, test or bench)" >&2; exit 2 ;;
    esac
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${packages[@]}"
