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

# The whole suite on the Release build, then again on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer. The options are in the environment, so that every process a test starts
# (the program itself, the gateway simulator) runs under them too: the first finding ends it with a
# failure, and leaks are reported. The link-time ODR check is the Release build's; it is left out here.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELONTRA_SANITIZE=ON -DVELONTRA_ODR_CHECK=OFF \
		$(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-asan -j$(JOBS)
	cd $(BUILD)-asan && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# Builds only the program and the simulator, and runs them from run/, which clean leaves alone.
run: deps
	@JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/run $(BUILD) run

clean:
	rm -rf $(BUILD) $(BUILD)-asan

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
