# Shared by scripts/play and scripts/test: installs the Debian packages the build
# needs when any is missing. Sourced, not run.
KIT_PACKAGES="build-essential cmake ninja-build ccache pkg-config \
libsdl2-dev libsdl2-mixer-dev libtinyxml-dev libboost-dev libpng-dev libjpeg-dev zlib1g-dev \
libopenjp2-7-dev librlottie-dev nlohmann-json3-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core \
libgtest-dev libgmock-dev librapidcheck-dev libbenchmark-dev libpixman-1-dev clang-format \
xvfb xdotool x11-utils python3"

kit_install_packages() {
    local missing=()
    for p in $KIT_PACKAGES "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        sh -c "$cmd"
    elif command -v sudo >/dev/null 2>&1; then
        sudo sh -c "$cmd"
    else
        echo "Missing packages: ${missing[*]}"
        echo "Install them as root with:"
        echo "  $cmd"
        exit 1
    fi
}

# KIT_JOBS limits the build's parallelism on a shared machine.
kit_jobs() {
    echo "${KIT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
}
