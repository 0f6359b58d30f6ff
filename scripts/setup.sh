#!/usr/bin/env bash
# Installs what the program and its tests need on Debian 12, then configures and builds.
# Idempotent and silent on prompts. Usage: scripts/setup.sh [--deps-only | --configure-only] [--tests]
set -euo pipefail
cd "$(dirname "$0")/.."

deps_only=0; configure_only=0; with_tests=0
for a in "$@"; do
  case "$a" in
    --deps-only) deps_only=1 ;;
    --configure-only) configure_only=1 ;;
    --tests) with_tests=1 ;;
  esac
done

run_packages=(cmake ninja-build g++ pkg-config ccache mold qt6-base-dev libqt6svg6 qt6-qpa-plugins qt6-translations-l10n
  libharfbuzz-dev libfribidi-dev libfreetype-dev libfontconfig-dev zlib1g-dev libjpeg62-turbo-dev libcups2-dev
  libxml2-dev libfreexl-dev mdbtools-dev libchm-dev fp-utils
  fonts-wine fonts-farsiweb fonts-noto-ui-core fonts-noto-core fonts-liberation2 fonts-dejavu-core)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-xserver-utils fp-compiler
  qpdf poppler-utils mupdf-tools libxml2-utils imagemagick python3 python3-html5lib giflib-tools libjpeg-turbo-progs libgif-dev
  python3-openpyxl unzip libreoffice-calc-nogui libxlsxwriter-dev libreoffice-writer-nogui python3-docx fonts-urw-base35
  emf2svg libwmf-bin libreoffice-draw-nogui cups-daemon cups-client fonts-noto-cjk xclip nodejs)

pkgs=("${run_packages[@]}")
[ "$with_tests" = 1 ] && pkgs+=("${test_packages[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some builds of Node.js and as a package of its own with Debian's.
[ "$with_tests" = 1 ] && ! command -v npm > /dev/null && missing+=(npm)
SUDO=""; [ "$(id -u)" != 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q "${missing[@]}"
fi

# The browsers' PDF readers the copy tests read exported PDFs back with (PDFium, pdf.js), from
# npm at the versions the lock file names, into the measuring scripts' folder.
readers=tests/report/export/measure
if [ "$with_tests" = 1 ] && { [ ! -f "$readers/node_modules/.package-lock.json" ] ||
                              [ "$readers/package-lock.json" -nt "$readers/node_modules/.package-lock.json" ]; }; then
  (cd "$readers" && npm ci --omit=optional --no-audit --no-fund --loglevel=error)
fi

[ "$deps_only" = 1 ] && exit 0

# Optimised, with line tables only (enough for a crash's stack to name files and lines; full
# debug information would make the program several times larger), built in batches of files:
# the same batches scripts/test.sh compiles.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-g1" -DTESSOR_BUILD_TESTS=OFF \
      -DTESSOR_UNITY=ON
[ "$configure_only" = 1 ] && exit 0
cores=$(nproc 2>/dev/null || echo 1)
echo "Building with $cores cores. The first build takes a long while: from about ten minutes on"
echo "eight cores to an hour or more on two. The count [done/total] on each line shows how far it is."
cmake --build build
