#!/usr/bin/env bash
# Only platform/ (and its tests) may include Qt, HarfBuzz, FriBidi, FreeType or fontconfig headers;
# bench/peers/ runs other implementations (Qt's own painter) beside ours and may include Qt.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=$(git ls-files '*.h' '*.hpp' '*.cpp' '*.cc' | grep -v '^platform/' | grep -v '^tests/platform/' | grep -v '^bench/peers/' \
      | xargs -r grep -lE '#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/|hb[-.]|harfbuzz|fribidi|ft2build|freetype|fontconfig)' || true)
if [ -n "$bad" ]; then
  echo "backend headers included outside platform/:"
  echo "$bad"
  exit 1
fi
echo "boundary check passed"
