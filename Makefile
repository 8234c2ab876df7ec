# The README's two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test run bench fuzz clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# Builds only the program and the simulator, and runs them from run/, which clean leaves alone.
run: deps
	@JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/run $(BUILD) run

clean:
	rm -rf $(BUILD)

# Benchmarks: a separate build with bench/ enabled; each *_bench binary prints its own figures.
bench: deps
	@scripts/install-deps libbenchmark-dev libfreexl-dev python3-xlwt
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVELONTRA_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j$(JOBS)
	@scripts/bench $(BUILD)-bench

# Fuzzing with libFuzzer (clang); FUZZ_SECONDS bounds each target.
FUZZ_SECONDS ?= 600
fuzz: deps
	@scripts/install-deps clang-14 libclang-rt-14-dev
	@scripts/fuzz $(BUILD)-fuzz $(FUZZ_SECONDS)
