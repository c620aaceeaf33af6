# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD := build
BUILD_ASAN := build-asan
BUILD_FUZZ := build-fuzz
# Seconds each fuzz driver runs in `make test`; longer runs are made by hand.
FUZZ_SECONDS ?= 20
CTEST_FLAGS := --output-on-failure -j $(JOBS) --timeout 900

.PHONY: run test setup build build-asan build-fuzz test-normal test-asan test-fuzz clean FORCE

setup:
	bash scripts/setup.sh

# Order-only on setup: under make -j the configure step must still wait for the packages.
# The normal build is a Release build: the optimiser links differently from a debug build, and the
# seams must hold in both. A build folder configured otherwise is switched over.
$(BUILD)/CMakeCache.txt: FORCE | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null

$(BUILD_ASAN)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DTOVRIN_SANITIZE=ON

$(BUILD_FUZZ)/CMakeCache.txt: | setup
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRIN_FUZZ=ON

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup $(BUILD_ASAN)/CMakeCache.txt
	cmake --build $(BUILD_ASAN) -j $(JOBS)

build-fuzz: setup $(BUILD_FUZZ)/CMakeCache.txt
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzzers

run: build
	bash scripts/run.sh $(BUILD)/program

test-normal: build
	cd $(BUILD) && ctest $(CTEST_FLAGS)

test-asan: build-asan
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest $(CTEST_FLAGS)

test-fuzz: build-fuzz
	bash scripts/run-fuzzers.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

# Every test twice: a normal (Release) build, then an AddressSanitizer + UndefinedBehaviorSanitizer
# (Debug) build;
# then each fuzz driver briefly.
test: test-normal test-asan test-fuzz

FORCE:

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
