# The two commands of the README: `make run` and `make test`.
# Both install what is missing (scripts/bootstrap), configure and build first.

BUILD    ?= build
TYPE     ?= RelWithDebInfo
SANITIZE ?=
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
ARGS     ?=
CMAKE_FLAGS ?=
PYTHON   ?= /usr/bin/python3
ART_PREVIEW ?=
PREFIX   ?= /usr/local
DEB_BUILD ?= build-deb
DIST_DIR ?= $(BUILD)/packages
RELEASE_BUILD ?= build-release

.PHONY: all bootstrap configure build run test check-release install deb dist bench contact-sheet update-replays update-po art music format format-check fuzz fuzz-build clean web serve-web web-test

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) -DPAVONIX_SANITIZE="$(SANITIZE)" $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The game alone: the program and its window module, none of the tests and tools.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target pavonix
	./$(BUILD)/pavonix $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE release

# The long checks of what is shipped, in a build folder of their own: the Debian package made
# twice (the same bytes) and checked by lintian, the tarball made twice and built without the
# tests, an install with an absolute library folder. CI runs them once.
RELEASE_PACKAGES = lintian mandoc bash-completion zsh fish clang-14
check-release:
	@PAVONIX_BOOTSTRAP_EXTRA="$(RELEASE_PACKAGES)" scripts/bootstrap
	@cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) -DPAVONIX_RELEASE_TESTS=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(RELEASE_BUILD) -j $(JOBS) --target release_tests
	JOBS=$(JOBS) ctest --test-dir $(RELEASE_BUILD) --verbose -L release

# Installs under PREFIX (DESTDIR=DIR stages it there, as packagers do).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, in DEB_BUILD/packages: the program in /usr/games, its files in
# /usr/share/games/pavonix, as Debian's policy has it for games; fonts as links into Debian's
# font packages. Built with Debian's flags where dpkg-buildflags is (hardening, and file
# names relative to the source and build folders), every time stamp the release's in NEWS.
DEB_FLAG_OPTIONS = DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CPPFLAGS_MAINT_STRIP=-Wdate-time
NEWS_DATE := $(shell sed -n 's/^[0-9][0-9.]* (\([0-9-]*\))$$/\1/p' NEWS | head -n 1)
deb: bootstrap
	@set -e; deb_build=$$(mkdir -p $(DEB_BUILD) && cd $(DEB_BUILD) && pwd); \
	cflags=; cxxflags=; ldflags=; \
	if command -v dpkg-buildflags >/dev/null; then \
		cppflags=$$($(DEB_FLAG_OPTIONS) dpkg-buildflags --get CPPFLAGS); \
		cflags="$$($(DEB_FLAG_OPTIONS) dpkg-buildflags --get CFLAGS) $$cppflags"; \
		cxxflags="$$($(DEB_FLAG_OPTIONS) dpkg-buildflags --get CXXFLAGS) $$cppflags"; \
		ldflags=$$($(DEB_FLAG_OPTIONS) dpkg-buildflags --get LDFLAGS); \
	fi; \
	map="-ffile-prefix-map=$(CURDIR)=. -ffile-prefix-map=$$deb_build=."; \
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DPAVONIX_INSTALL_BINDIR=games -DPAVONIX_INSTALL_DATADIR=share/games/pavonix \
		-DPAVONIX_ZSH_COMPLETIONDIR=share/zsh/vendor-completions \
		-DPAVONIX_DEBIAN_PACKAGE=ON -DPAVONIX_BUNDLE_FONTS=OFF -DPAVONIX_X11=ON -DBUILD_TESTING=OFF \
		"-DCMAKE_C_FLAGS=$$cflags $$map" "-DCMAKE_CXX_FLAGS=$$cxxflags $$map" \
		"-DCMAKE_EXE_LINKER_FLAGS=$$ldflags" "-DCMAKE_MODULE_LINKER_FLAGS=$$ldflags" \
		$(CMAKE_FLAGS) >/dev/null; \
	export SOURCE_DATE_EPOCH=$$(date -u -d "$(NEWS_DATE)" +%s); \
	cmake --build $(DEB_BUILD) -j $(JOBS); \
	cmake --build $(DEB_BUILD) --target deb

# The source tarball, in DIST_DIR: the files of the last commit, as git has them.
dist:
	@scripts/make-dist $(DIST_DIR)

# The engine's benchmarks, then the table of its hot paths against the libraries one would
# otherwise use (their packages installed for this target alone), on the game's pictures and
# module and on the S3M modules of two Debian packages fetched into the build folder.
BENCH_PACKAGES = liblz4-dev libxmp-dev libopenmpt-dev xvfb libx11-dev libxtst-dev
BENCH_MODULES  = pachi-data monsterz-data
bench:
	@PAVONIX_BOOTSTRAP_EXTRA="$(BENCH_PACKAGES)" scripts/bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) -DPAVONIX_SANITIZE="$(SANITIZE)" \
		-DPAVONIX_BUILD_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target pavonix_bench pavonix_anchors
	@scripts/bench-modules $(BUILD)/bench-modules $(BENCH_MODULES)
	./$(BUILD)/pavonix_bench
	./$(BUILD)/pavonix_anchors $$(find $(BUILD)/bench-modules/files -iname '*.s3m' | sort)

contact-sheet: build
	@cmake --build $(BUILD) -j $(JOBS) --target contact-sheet

update-replays: build
	@cmake --build $(BUILD) -j $(JOBS) --target update-replays

# Extracts every text a player sees into po/pavonix.pot and merges it into each catalog of
# po/LINGUAS (tools/i18n/update-po.py); then translate what is new, and `make art` draws the
# art's words anew.
update-po: build
	@$(PYTHON) -B tools/i18n/update-po.py $(BUILD)/tools/rescomp/rescomp

# Redraws resources/art from tools/artgen (the build only reads the committed PNGs);
# ART_PREVIEW=DIR also writes enlarged sheets and mock-ups of the screens there.
art:
	@PAVONIX_BOOTSTRAP_EXTRA="python3-pil python3-numpy" scripts/bootstrap
	@$(PYTHON) -B tools/artgen/artgen.py resources/art $(if $(ART_PREVIEW),--preview $(ART_PREVIEW))
	@$(PYTHON) -B tools/artgen/check.py resources/art

# Compiles the score resources/music/pavonix-music.score into the committed module.
music:
	@$(PYTHON) -B tools/s3mcompose/s3mcompose.py resources/music/pavonix-music.score resources/music/pavonix-music.s3m

# The fuzz targets of fuzz/, built with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in a build of their own; each runs FUZZ_SECONDS on the free cores (FUZZ_ARGS: e.g.
# "--parallel", or the names of some targets; FUZZ_WORKERS=N: N cores for each target).
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_ARGS    ?=

fuzz-build:
	@PAVONIX_BOOTSTRAP_EXTRA="clang-14 libclang-rt-14-dev" scripts/bootstrap
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
		-DCMAKE_CXX_COMPILER=clang++-14 -DPAVONIX_SANITIZE=address,undefined -DPAVONIX_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-targets
	@fuzz/make-seeds $(FUZZ_BUILD) $(FUZZ_BUILD)/fuzz/seeds

fuzz: fuzz-build
	@fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_ARGS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails when a tracked source file is not laid out as .clang-format says.
format-check:
	@PAVONIX_BOOTSTRAP_EXTRA=clang-format scripts/bootstrap
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# The browser edition: a static site in $(WEB)/site (scripts/web-build), served on this machine
# for a person to try, and played in a headless browser by the browser test.
WEB      ?= build-web
WEB_PORT ?= 8080

web:
	@WEB=$(WEB) JOBS=$(JOBS) scripts/web-build

# Served as a site should be: the precompressed files with their encoding, the right types and
# cache headers (scripts/web-serve; README says what another server needs).
serve-web: web
	@echo "Pavonix (Ctrl+C stops):"
	@$(PYTHON) scripts/web-serve $(WEB)/site $(WEB_PORT)

web-test:
	@WEB=$(WEB) JOBS=$(JOBS) scripts/web-test

clean:
	rm -rf $(BUILD) $(WEB)
