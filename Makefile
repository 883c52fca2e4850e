# Quick start: `make run` plays the game, `make test` runs every test. Both install what is missing.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# CI treats every compiler warning as an error; the setting is passed at every configure, so a
# build folder once configured for CI does not keep it afterwards.
WERROR     := $(if $(filter-out 0 false False FALSE no off,$(CI)),ON,OFF)
# Further cmake settings of your own, e.g. CMAKE_FLAGS=-DCMAKE_BUILD_TYPE=Debug
CMAKE_FLAGS ?=

.PHONY: deps deps-play configure build run install uninstall unit asan test bench pacing clean fuzz fuzz-build soak \
  startup kills ranking-load web web-serve web-test web-figures web-screenshots web-node windows windows-test

# The package check runs again only when the package list changes; a stamp in the build folder
# remembers that each group is in.
DEPS_PLAY := $(BUILD)/.deps-play
DEPS_TEST := $(BUILD)/.deps-test

$(DEPS_PLAY): scripts/install-deps
	@bash scripts/install-deps play
	@mkdir -p $(BUILD) && touch $@

$(DEPS_TEST): scripts/install-deps
	@bash scripts/install-deps test
	@mkdir -p $(BUILD) && touch $@ $(DEPS_PLAY)

deps-play: $(DEPS_PLAY)
deps: $(DEPS_TEST)

# cmake configures a build folder only when it has not been configured with these settings, or
# when packages were installed since (the tests' libraries are found then).
# $(1): the build folder, $(2): its cmake settings.
define configure_if_needed
	@settings="-S . -B $(1) $(2)"; \
	if [ ! -f $(1)/CMakeCache.txt ] || [ "$$(cat $(1)/.configured 2>/dev/null)" != "$$settings" ] || \
	   [ -n "$$(find $(BUILD) -maxdepth 1 -name '.deps-*' -newer $(1)/.configured 2>/dev/null)" ]; then \
		echo "cmake $$settings"; \
		cmake $$settings && echo "$$settings" > $(1)/.configured; \
	fi
endef

GAME_SETTINGS := $(strip -DNOVA_WERROR=$(WERROR) $(CMAKE_FLAGS))
ASAN_SETTINGS := $(strip -DNOVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOVA_WERROR=$(WERROR) $(CMAKE_FLAGS))

configure: deps
	$(call configure_if_needed,$(BUILD),$(GAME_SETTINGS))

# Everything: the game, the tests, the benchmarks.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what the game needs, and only the game.
run: deps-play
	$(call configure_if_needed,$(BUILD),$(GAME_SETTINGS))
	cmake --build $(BUILD) -j $(JOBS) --target novaray
	cd $(BUILD) && ./novaray

# The game for this user (PREFIX=/usr/local with sudo for everyone): a stripped Release build of
# the program, its sound files, the man page, desktop entry, icons and metainfo. Built in a folder
# of its own; DESTDIR stages it, and e.g.
# CMAKE_FLAGS="-DCMAKE_INSTALL_BINDIR=games -DNOVA_INSTALL_DATADIR=share/games/novaray" gives
# Debian's games layout. `make uninstall` removes what the last `make install` put down (from
# the install manifest in that folder, which `make clean` therefore leaves).
PREFIX ?= $(HOME)/.local
INSTALL_BUILD ?= build-release
INSTALL_SETTINGS := $(strip -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DNOVA_WERROR=$(WERROR) $(CMAKE_FLAGS))
install: deps-play
	$(call configure_if_needed,$(INSTALL_BUILD),$(INSTALL_SETTINGS))
	cmake --build $(INSTALL_BUILD) -j $(JOBS) --target novaray
	cmake --install $(INSTALL_BUILD) --strip

uninstall:
	cmake -DNOVA_BUILD=$(INSTALL_BUILD) -P cmake/Uninstall.cmake

unit: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

asan: deps
	$(call configure_if_needed,$(ASAN_BUILD),$(ASAN_SETTINGS))
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target novaray_tests
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target novaray_server_tests
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure --no-tests=error -j $(JOBS) -LE smoke

test: unit asan web-test windows-test

# The drawing benchmarks: three runs of five repetitions, with each figure's ratio to one copy.
bench: build
	bash bench/run-bench.sh $(BUILD)/novaray_bench

# Start-up, memory and processor time against a plain X11 program, on an Xvfb of its own
# (about two and a half minutes; STARTUP_ARGS="--seconds 5 --rounds 1 --opengl" for a shorter run with OpenGL too).
startup: build
	bash bench/startup/run-startup.sh $(BUILD)/novaray_startup $(BUILD)/novaray $(BUILD)/x11_reference \
	  $(BUILD)/sdl_floor $(BUILD)/x11_changed_rows $(STARTUP_ARGS)

# The kill trials: saves and replay writes killed with SIGKILL at random moments; each prints its figures.
kills: build
	cd $(BUILD) && ./novaray_tests --gtest_filter='SaveKill*'

# The ranking server under a bounded loopback load: runs verified per second, read latencies.
ranking-load: build
	bash bench/ranking/run-load.sh $(BUILD) $(RANKING_LOAD_ARGS)

pacing: build
	cmake --build $(BUILD) --target pacing

# The data-file fuzzer (clang, libFuzzer, ASan+UBSan) for FUZZ_SECONDS on FUZZ_JOBS workers,
# starting from the seed corpus in fuzz/corpus; what it finds lands in $(FUZZ_BUILD)/findings.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS    ?= 4
FUZZ_SETTINGS := -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DNOVA_FUZZ=ON \
  -DNOVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOVA_WERROR=$(WERROR)
fuzz-build: deps
	$(call configure_if_needed,$(FUZZ_BUILD),$(FUZZ_SETTINGS))
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target novaray_fuzz_data_files

fuzz: fuzz-build
	bash fuzz/run-fuzz $(FUZZ_BUILD)/fuzz/novaray_fuzz_data_files $(FUZZ_SECONDS) $(FUZZ_JOBS)

# Random-input games on the headless platform under ASan and LeakSanitizer for SOAK_SECONDS.
SOAK_SECONDS ?= 300
soak: deps
	$(call configure_if_needed,$(ASAN_BUILD),$(ASAN_SETTINGS))
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target novaray_tests
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-suppressions.txt \
	  NOVA_SOAK_SECONDS=$(SOAK_SECONDS) \
	  ./novaray_tests --gtest_filter='SoakTest.DISABLED_TimedRandomGames' --gtest_also_run_disabled_tests


# --- the browser build (emscripten), in a configure of its own ---
WEB_BUILD ?= build-web
WEB_PORT  ?= 8738
EMSDK_ENV  = NODE_PATH=/usr/share/nodejs

web: deps
	$(EMSDK_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	$(EMSDK_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	@echo "NOVA RAY: http://127.0.0.1:$(WEB_PORT)/"
	cd $(WEB_BUILD) && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The browser tests: headless Chromium driven by puppeteer-core (from npm, without its own browser).
web-test: web build web-node
	cd tests/web && NOVA_WEB_BUILD=$(abspath $(WEB_BUILD)) NOVA_REFERENCE=$(abspath $(BUILD))/novaray_web_reference npm test

web-node:
	cd tests/web && { [ -d node_modules/puppeteer-core ] || PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund; }

# Download size, load to first frame and pass lengths in the browser, beside the desktop's pacing.
web-figures: web build web-node
	cmake --build $(BUILD) --target novaray_pacing -j $(JOBS)
	cd tests/web && NOVA_WEB_BUILD=$(abspath $(WEB_BUILD)) NOVA_PACING=$(abspath $(BUILD))/novaray_pacing node figures.js

# The renderer's CPU time at the title beside a reference page (docs/browser.md).
.PHONY: web-cost
web-cost: web web-node
	cd tests/web && NOVA_WEB_BUILD=$(abspath $(WEB_BUILD)) node cost.js $(COST_ARGS)

web-screenshots: web build web-node
	cd tests/web && NOVA_WEB_BUILD=$(abspath $(WEB_BUILD)) node screenshots.js $(abspath docs/screenshots)

# --- the Windows build (MinGW-w64 on libraries cross-built from Debian's source packages) ---
# `make windows` leaves build-win/novaray.exe and dist/novaray-<version>-windows-x64.zip;
# `make windows-test` runs the Windows tests under Wine (docs/windows.md).
WIN_BUILD ?= build-win
windows: deps
	@deps=$$(JOBS=$(JOBS) bash scripts/windows-deps $(WIN_BUILD)) && \
	settings="-S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DNOVA_WIN_DEPS=$$deps -DNOVA_WIN_PREFIX=$$deps/prefix -DNOVA_WERROR=$(WERROR) $(CMAKE_FLAGS)" && \
	if [ ! -f $(WIN_BUILD)/CMakeCache.txt ] || [ "$$(cat $(WIN_BUILD)/.configured 2>/dev/null)" != "$$settings" ]; then \
		echo "cmake $$settings"; cmake $$settings && echo "$$settings" > $(WIN_BUILD)/.configured; \
	fi
	cmake --build $(WIN_BUILD) -j $(JOBS)

windows-test: windows build
	bash tests/windows/run-windows-tests.sh $(WIN_BUILD) $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
