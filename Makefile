# Quick start: `make run` plays the game, `make test` runs every test. Both install what is missing.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# CI treats every compiler warning as an error; the setting is passed at every configure, so a
# build folder once configured for CI does not keep it afterwards.
WERROR     := $(if $(filter-out 0 false False FALSE no off,$(CI)),ON,OFF)
# Further cmake settings of your own, e.g. CMAKE_FLAGS=-DCMAKE_BUILD_TYPE=Debug
CMAKE_FLAGS ?=

.PHONY: deps deps-play configure build run install unit asan test bench pacing clean fuzz fuzz-build soak \
  startup web web-serve web-test web-figures web-screenshots web-node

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

# The game for this user (PREFIX=/usr/local with sudo for everyone): program, waves, desktop
# entry, icons and metainfo.
PREFIX ?= $(HOME)/.local
install: deps-play
	$(call configure_if_needed,$(BUILD),$(GAME_SETTINGS))
	cmake --build $(BUILD) -j $(JOBS) --target novaray
	cmake --install $(BUILD) --prefix $(PREFIX)

unit: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

asan: deps
	$(call configure_if_needed,$(ASAN_BUILD),$(ASAN_SETTINGS))
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target novaray_tests
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure --no-tests=error -j $(JOBS) -LE smoke

test: unit asan web-test

# The drawing benchmarks: three runs of five repetitions, with each figure's ratio to one copy.
bench: build
	bash bench/run-bench.sh $(BUILD)/novaray_bench

# Start-up, memory and processor time against a plain X11 program, on an Xvfb of its own
# (about two minutes; STARTUP_ARGS="--seconds 5 --opengl" for a shorter run with OpenGL too).
startup: build
	bash bench/startup/run-startup.sh $(BUILD)/novaray_startup $(BUILD)/novaray $(BUILD)/x11_reference \
	  $(BUILD)/sdl_floor $(BUILD)/x11_changed_rows $(STARTUP_ARGS)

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

web-screenshots: web build web-node
	cd tests/web && NOVA_WEB_BUILD=$(abspath $(WEB_BUILD)) node screenshots.js $(abspath docs/screenshots)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
