# Shared by the Windows test scripts: finds MinGW-w64 and Wine, and runs a Windows program
# under Wine in code page 936 with a private prefix. Source it; then call need_windows_tools.
mingw_cxx=$(command -v x86_64-w64-mingw32-g++-posix || true)
wine=$(command -v wine64 || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64

# Exits with 77 (skipped) and the reason when MinGW-w64 or Wine is missing.
need_windows_tools() {
  if [ -z "$mingw_cxx" ]; then
    echo "skipped: MinGW-w64 is not installed (x86_64-w64-mingw32-g++-posix; ./dev.sh windows installs it)"
    exit 77
  fi
  if [ -z "$wine" ]; then
    echo "skipped: Wine is not installed (wine64; ./dev.sh windows installs it)"
    exit 77
  fi
}

# run_in_wine PREFIX_FOLDER PROGRAM [ARGS...]: LANG=zh_CN.UTF-8 makes Wine's ANSI code page
# 936, as on a Chinese Windows; LC_ALL must agree, or it wins. Wine names Unix files in the
# locale's character set: without a compiled zh_CN.UTF-8 it falls back to ASCII and cannot
# create a file with a Chinese name, so one is compiled beside the prefix (LOCPATH) when the
# system has none.
run_in_wine() {
  local prefix=$1
  shift
  mkdir -p "$prefix"
  local locales=${prefix%/}.locale
  if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
    mkdir -p "$locales"
    [ -d "$locales/zh_CN.UTF-8" ] || localedef -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8" >/dev/null 2>&1 || true
    export LOCPATH=$locales
  fi
  LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 WINEDEBUG=-all WINEPREFIX="$prefix" WINEDLLOVERRIDES="mscoree,mshtml=" \
    "$wine" "$@"
}

# Ends the private prefix's wineserver (only ours: it is found by its prefix).
stop_wine() {
  WINEPREFIX="$1" "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
}
