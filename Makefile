# The two commands of the README. Each installs the Debian packages it needs
# when they are missing, then configures and builds (Release, all cores).

BUILD_DIR := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

DEB_PACKAGES := cmake g++ make pkg-config \
	qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools \
	qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev libqt6opengl6-dev \
	libgl-dev libxkbcommon-dev xvfb xauth fonts-liberation fonts-dejavu-core \
	desktop-file-utils appstream
DEB_PACKAGES += libx11-dev
# The pixel benchmark's watcher: XTEST clicks, MIT-SHM screen reads.
DEB_PACKAGES += libxtst-dev libxext-dev
# The study record (SQLite through Qt SQL) and the study progress charts.
DEB_PACKAGES += libqt6sql6-sqlite qt6-charts-dev

PREFIX ?= $(HOME)/.local

# Installs those of the Debian packages $(1) that are not installed yet.
define install_missing
@missing=""; \
for p in $(1); do \
	dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
done; \
if [ -n "$$missing" ]; then \
	echo "Installing Debian packages:$$missing"; \
	$(SUDO) apt-get update && \
	$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
fi
endef

.PHONY: run test build deps diagrams clean install uninstall bench screenshots fuzz

run: build
	cd "$(HOME)" && "$(CURDIR)/$(BUILD_DIR)/bin/kavex"

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Speed and memory figures, side by side with bare Qt references; one table.
# bench_all runs the pixel benchmark on an X server of its own (xvfb-run).
bench: build
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/bench_all
	@command -v xdotool >/dev/null || $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y xdotool
	sh bench/companion_start.sh $(BUILD_DIR)

# The README's and the metainfo's pictures, taken from the real windows under Xvfb.
# SHOTS picks groups (juniper cards ccna companions study); all by default.
SHOTS ?=
screenshots: build
	xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb $(BUILD_DIR)/tests/take_screenshots docs/screenshots $(SHOTS)

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

deps:
	$(call install_missing,$(DEB_PACKAGES))

# Runs every libFuzzer driver of fuzz/ for FUZZ_SECONDS seconds each (or only
# FUZZ_TARGETS) in a clang build of its own, after installing clang and its
# sanitizer runtime when missing. Not part of make test: the seeds and kept
# faults are replayed there by tst_fuzz_regressions.
FUZZ_BUILD_DIR := $(BUILD_DIR)/fuzzing
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
FUZZ_PACKAGES := clang libclang-rt-14-dev

fuzz: deps
	$(call install_missing,$(FUZZ_PACKAGES))
	cmake -S . -B $(FUZZ_BUILD_DIR) -C fuzz/cache.cmake
	cmake --build $(FUZZ_BUILD_DIR) --target fuzzers -j $(JOBS)
	sh fuzz/run.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Renders the topology pictures of the question banks from their Graphviz sources.
diagrams:
	@command -v dot >/dev/null || $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y graphviz
	for f in data/install/*/src/*.dot; do \
		dot -Tgif -o "$$(dirname "$$(dirname "$$f")")/$$(basename "$${f%.dot}").gif" "$$f"; \
	done
	# The CCNA pages use the same tab pictures.
	cp data/install/juniper/Question.gif data/install/juniper/Question_active.gif data/install/ccna/

install: build
	cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# Removes exactly the files the last install wrote, then the folders it left empty.
uninstall:
	@test -f $(BUILD_DIR)/install_manifest.txt || { echo "Nothing installed from this build."; exit 0; }
	@while IFS= read -r f; do rm -f "$$f"; done < $(BUILD_DIR)/install_manifest.txt
	@prefix=$$(head -n1 $(BUILD_DIR)/install_manifest.txt | sed 's|/lib/kavex-zerud/.*||; s|/bin/.*||; s|/share/.*||'); \
	 find "$$prefix/lib/kavex-zerud" -depth -type d -empty -delete 2>/dev/null || true
	@echo "Uninstalled."

clean:
	rm -rf $(BUILD_DIR)
