# Quick start: `make run` plays the game, `make test` runs every test. Both install what is missing.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# CI treats every compiler warning as an error.
CMAKE_FLAGS ?= $(if $(CI),-DNOVA_WERROR=ON,)

.PHONY: deps configure build run test unit asan bench pacing startup clean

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

# The drawing benchmarks: three runs of five repetitions, with each figure's ratio to one copy.
bench: build
	bash bench/run-bench.sh $(BUILD)/novaray_bench

# Start-up, memory and processor time against a plain X11 program, on an Xvfb of its own
# (about two minutes; STARTUP_ARGS="--seconds 5 --opengl" for a shorter run with OpenGL too).
startup: build
	bash bench/startup/run-startup.sh $(BUILD)/novaray_startup $(BUILD)/novaray $(BUILD)/x11_reference $(STARTUP_ARGS)

pacing: build
	cmake --build $(BUILD) --target pacing

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
