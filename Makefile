# Quick start: `make run` plays the game, `make test` runs every test. Both install what is missing.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# CI treats every compiler warning as an error.
CMAKE_FLAGS ?= $(if $(CI),-DNOVA_WERROR=ON,)

.PHONY: deps configure build run test unit asan bench pacing clean fuzz fuzz-build soak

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

# The data-file fuzzer (clang, libFuzzer, ASan+UBSan) for FUZZ_SECONDS on FUZZ_JOBS workers,
# starting from the seed corpus in fuzz/corpus; what it finds lands in $(FUZZ_BUILD)/findings.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS    ?= 4
fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DNOVA_FUZZ=ON -DNOVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target novaray_fuzz_data_files

fuzz: fuzz-build
	bash fuzz/run-fuzz $(FUZZ_BUILD)/fuzz/novaray_fuzz_data_files $(FUZZ_SECONDS) $(FUZZ_JOBS)

# Random-input games on the headless platform under ASan and LeakSanitizer for SOAK_SECONDS.
SOAK_SECONDS ?= 300
soak: deps
	cmake -S . -B $(ASAN_BUILD) -DNOVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target novaray_tests
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-suppressions.txt \
	  NOVA_SOAK_SECONDS=$(SOAK_SECONDS) \
	  ./novaray_tests --gtest_filter='SoakTest.DISABLED_TimedRandomGames' --gtest_also_run_disabled_tests

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
