# Shared by run.sh and test.sh.

PACKAGES=(cmake ninja-build g++ pkg-config googletest libgtest-dev libbenchmark-dev
  qt6-base-dev qt6-image-formats-plugins libturbojpeg0-dev libgif-dev
  libmp3lame-dev libxcb1-dev
  # Sound and video: GStreamer's playbin and the decoders for what teachers bring (WMV, MPG,
  # VOB, FLV, MKV, WMA … from -libav, -bad and -ugly).
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  gstreamer1.0-x
  zlib1g-dev liblzma-dev
  gstreamer1.0-tools qt6-l10n-tools librsvg2-bin appstream desktop-file-utils lintian dpkg-dev
  fonts-liberation2 xvfb xauth x11-apps xdotool poppler-utils
  # The phones' remote: Qt's HTTP server and WebSockets; the tests read our QR codes back with
  # zbarimg and open the phones' pages in headless Chromium.
  qt6-httpserver-dev qt6-websockets-dev zbar-tools chromium)

ensure_packages() {
  local missing=()
  local p
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get install --no-install-recommends ${missing[*]}"
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build_program() {
  local generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release
  else
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build build -j"$(nproc)"
}
