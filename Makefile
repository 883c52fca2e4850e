# Quick start: `make run` plays the game, `make test` runs every test. Both install what is missing.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# CI treats every compiler warning as an error.
CMAKE_FLAGS ?= $(if $(CI),-DNOVA_WERROR=ON,)

.PHONY: deps configure build run test unit asan bench pacing clean web web-serve web-test web-figures web-screenshots web-node

deps:
	@bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./novaray

unit: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan: deps
	cmake -S . -B $(ASAN_BUILD) -DNOVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target novaray_tests
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) -LE smoke

test: unit asan web-test

bench: build
	cd $(BUILD) && ./novaray_bench

pacing: build
	cmake --build $(BUILD) --target pacing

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
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
