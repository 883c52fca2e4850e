# Quick start: `make run` plays the game, `make test` runs every test. Both install what is missing.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# CI treats every compiler warning as an error.
CMAKE_FLAGS ?= $(if $(CI),-DNOVA_WERROR=ON,)

.PHONY: deps configure build run test unit asan bench pacing clean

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

test: unit asan

bench: build
	cd $(BUILD) && ./novaray_bench

pacing: build
	cmake --build $(BUILD) --target pacing

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
