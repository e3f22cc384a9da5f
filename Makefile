# The two entry points: `make run` and `make test`. Both install what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
JOBS       ?= $(shell nproc)
TICKS      ?= 120

CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all setup configure build run test test-unit test-asan test-fuzz bench clean \
  prebuild-asan prebuild-fuzz prebuild-later

all: build

setup:
	@bash scripts/setup-deps.sh

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

ASAN_CONFIGURE = cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DJBX_SANITIZE=ON \
  -DJBX_BUILD_BENCHMARKS=OFF
$(ASAN_BUILD)/build.ninja: | setup
	$(ASAN_CONFIGURE)

configure: $(BUILD)/build.ninja

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Runs the program on its default content with a small tick budget and shows its log
# (under its own Xvfb, with a screenshot, when there is no display). Only the program
# and the content pack are built for it, not the tests.
run: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target jbx jbx_content_pack
	@bash scripts/run-jbx.sh $(BUILD) $(TICKS)

# A test that fails in the parallel run gets one more run on its own once the run ends:
# llvmpipe's EGL start-up sometimes fails while many tests start at once.
test-unit: build
	cd $(BUILD) && { ctest -j $(JOBS) --output-on-failure --timeout 300 || \
	  ctest --rerun-failed --output-on-failure --timeout 300; }

# The sanitizer build runs each test binary whole with its tests shuffled, all with one
# seed: it is printed, and `make test-asan SEED=<n>` runs the same orders again.
# One fixed order by default, so that the test command gives the same answer on every run;
# `SEED=random` draws a new order (printed, so that it can be repeated).
SEED ?= 80431
ifeq ($(SEED),random)
override SEED := $(shell echo $$(( $$(date +%s) % 99999 + 1 )))
endif
test-asan: setup $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	@echo "sanitizer tests: each binary whole (program runs case by case), shuffled with seed $(SEED)"
	cd $(ASAN_BUILD) && GTEST_RANDOM_SEED=$(SEED) ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  sh -c 'ctest -j $(JOBS) --output-on-failure --timeout 1500 -LE nosan || \
	    ctest --rerun-failed --output-on-failure --timeout 1500 -LE nosan'

# Short libFuzzer runs of every fuzz target, when clang is installed, FUZZ_JOBS at a time.
FUZZ_JOBS ?= $(JOBS)
FUZZ_CONFIGURE = cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DJBX_LIBFUZZER=ON \
  -DJBX_BUILD_BENCHMARKS=OFF -DJBX_BUILD_PROGRAM=OFF >/dev/null
test-fuzz: setup
	@if command -v clang++ >/dev/null 2>&1; then \
	  $(FUZZ_CONFIGURE) && bash scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(JOBS); \
	else echo "clang not installed: fuzz targets ran as seed replays only"; fi

# The later stages' builds (sanitizer, then fuzz targets), compiled at the lowest priority
# while the normal tests run, on the processors they leave idle (program runs wait on
# their tick pacing, device tests on their adapters). Their output goes to a log: each
# stage builds again and shows any error.
prebuild-asan: setup
	@echo "building $(ASAN_BUILD) at low priority while the tests run"
	@mkdir -p $(ASAN_BUILD) && { [ -f $(ASAN_BUILD)/build.ninja ] || $(ASAN_CONFIGURE); } \
	  > $(ASAN_BUILD)/prebuild.log 2>&1 && \
	  nice -n 19 cmake --build $(ASAN_BUILD) -j $(JOBS) >> $(ASAN_BUILD)/prebuild.log 2>&1 || true
prebuild-fuzz: setup
	@if command -v clang++ >/dev/null 2>&1; then \
	  echo "building $(FUZZ_BUILD) at low priority while the tests run"; \
	  $(FUZZ_CONFIGURE) && nice -n 19 cmake --build $(FUZZ_BUILD) -j $(JOBS) --target \
	    $$(cut -d' ' -f1 $(FUZZ_BUILD)/fuzz_targets.txt 2>/dev/null) \
	    > $(FUZZ_BUILD)/prebuild.log 2>&1 || true; \
	fi
prebuild-later: prebuild-asan
	@$(MAKE) --no-print-directory prebuild-fuzz

# Every test: the normal build, the sanitizer build, then short fuzzing runs. The later
# builds run beside the normal tests; the fuzzing runs beside the sanitizer tests, a
# quarter of the jobs at a time: each target runs for a fixed time, and the sanitizer
# tests' last minutes (the longest program runs) leave processors idle.
test: build
	@$(MAKE) --no-print-directory -j2 test-unit prebuild-later
	@$(MAKE) --no-print-directory -j2 test-asan test-fuzz \
	  FUZZ_JOBS=$$(( $(JOBS) / 4 > 0 ? $(JOBS) / 4 : 1 ))

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
