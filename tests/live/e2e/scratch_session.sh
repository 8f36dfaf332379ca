# Sourced by the live host's end-to-end scripts: a scratch session under $work (HOME and XDG folders, the program in
# its own folder, a copy of the generated data as the installation folder). Needs $build and $work; sets $preferences.
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/program"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
cp "$build/live/TormalinII_Live" "$work/program/"
cp -r "$build/data" "$work/installation"
export TORMALINII_INSTALLATION_DIR="$work/installation"
preferences="$work/installation/preferences.dat"
