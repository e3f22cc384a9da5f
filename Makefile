# The two entry points: `make run` and `make test`. Both install what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
JOBS       ?= $(shell nproc)
TICKS      ?= 120

CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all setup configure build run party party-memory test test-unit test-asan test-fuzz bench clean \
  unit-tests asan-build asan-tests test-normal test-later timed-asan-tests timed-fuzz

all: build

setup:
	@bash scripts/setup-deps.sh

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

# The sanitizer build. With clang (SANITIZER_CC=clang, the default where it is installed):
# one folder for the sanitizer tests and the libFuzzer targets (every object also carries
# the fuzzer's coverage instrumentation), compiled once for both; the program's per-frame
# code compiles without comparison tracing there. With gcc (SANITIZER_CC=gcc, or clang
# missing): a gcc folder for the sanitizer tests, and the fuzz targets build in a clang
# folder of their own (FUZZ_BUILD); without clang they run only as their seed replays among
# the tests. A folder configured for the other compiler is configured afresh. Measured side
# by side at -j 3, CPU-s, from an empty compiler cache / warm (another folder, same cache):
# sanitizer build clang 2,355 / 150 (with the fuzz targets), gcc 1,933 / 116; its tests
# clang 819 / 911, gcc 767 / 902 (10:04 wall each, warm); the fuzz stage 992 / 1,077 (the runs
# alone) and 1,997 / 1,113 (the fuzz folder's build and the runs; every target ran 21 s in
# both, clang's one folder about a fifth more inputs). The lane: clang 4,166 / 2,138,
# gcc 4,697 / 2,131.
SANITIZER_CC ?= clang
HAVE_CLANG := $(shell command -v clang++ >/dev/null 2>&1 && echo yes)
ASAN_COMPILER = $(if $(and $(HAVE_CLANG),$(filter clang,$(SANITIZER_CC))),clang,gcc)
ASAN_CONFIGURE = cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DJBX_SANITIZE=ON \
  -DJBX_BUILD_BENCHMARKS=OFF $(if $(filter clang,$(ASAN_COMPILER)),-DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DJBX_LIBFUZZER=ON,-DJBX_LIBFUZZER=OFF)
ASAN_CONFIGURED = $(ASAN_BUILD)/configured-with-$(ASAN_COMPILER)
$(ASAN_CONFIGURED): | setup
	rm -rf $(ASAN_BUILD)/CMakeCache.txt $(ASAN_BUILD)/CMakeFiles $(ASAN_BUILD)/configured-with-*
	$(ASAN_CONFIGURE)
	touch $@

configure: $(BUILD)/build.ninja

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Runs the program on its default content with a small tick budget and shows its log
# (under its own Xvfb, with a screenshot, when there is no display). Only the program
# and the content pack are built for it, not the tests.
run: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target jbx jbx_content_pack
	@bash scripts/run-jbx.sh $(BUILD) $(TICKS)

# Plays the repository's party (tests/board/board_party.script: four computers on the
# pack's first board, from boot to the result and mode select) in a window, the same way;
# the budget covers the party on a paced run.
# PARTY_LEVERS are the test's (tests/board/board_party_script.h): the same party every
# time, without sound; empty, the clock and the sound device make a party of their own.
PARTY_TICKS ?= 150000
PARTY_LEVERS ?= JBX_CLOCK_START=2026-12-31T12:00:00 JBX_AUDIO_TICK_MIX=1
party: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target jbx jbx_content_pack
	@env $(PARTY_LEVERS) JBX_BOOT_TO=mdparty bash scripts/run-jbx.sh $(BUILD) $(PARTY_TICKS) tests/board/board_party.script

# The peak resident set of that party played whole on llvmpipe and the null backend,
# unpaced (program_memory_bench; about 20 minutes on llvmpipe on a quiet machine).
PARTY_MEMORY_TICKS ?= 78000
party-memory: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target program_memory_bench
	@$(BUILD)/bench/program_memory_bench party $(PARTY_MEMORY_TICKS)

# The CPU adapters' threads for each test: a device test counts as two of ctest's jobs
# (PROCESSORS 2), so two threads are its share; a thread per core in every device test
# would crowd the cores with spinning workers. SwiftShader reads its count from
# "SwiftShader.ini" in the folder it starts in (testwork/, linked into the folders of the
# programs the tests start), llvmpipe from LP_NUM_THREADS.
GPU_THREADS ?= 2
gpu_threads = mkdir -p $(1)/testwork && \
  printf '[Processor]\nThreadCount=$(GPU_THREADS)\n' > $(1)/testwork/SwiftShader.ini
TEST_ENV = LP_NUM_THREADS=$(GPU_THREADS)

# A test that fails in the parallel run gets one more run on its own once the run ends,
# named on RERUN lines (also in the closing summary of `make test`): a test must pass the
# first time, so a rerun is a fault to mend, not a pass.
rerun = { echo "RERUN: these tests failed in the parallel run and run again alone:"; \
  ctest --rerun-failed -N | grep 'Test *\#' | sed 's/^ */RERUN in $(notdir $(1)): /' | \
    tee -a $${JBX_STAGE_TIMES:-/dev/null}; ctest --rerun-failed --output-on-failure $(2); }

unit-tests:
	@$(call gpu_threads,$(BUILD))
	cd $(BUILD) && export $(TEST_ENV) && { ctest -j $(JOBS) --output-on-failure --timeout 300 || \
	  $(call rerun,$(BUILD),--timeout 300); }
test-unit: build
	@$(MAKE) --no-print-directory unit-tests

# The sanitizer build runs each test binary whole with its tests shuffled, all with one
# seed: it is printed, and `make test-asan SEED=<n>` runs the same orders again.
# One fixed order by default, so that the test command gives the same answer on every run;
# `SEED=random` draws a new order (printed, so that it can be repeated).
SEED ?= 80431
ifeq ($(SEED),random)
override SEED := $(shell echo $$(( $$(date +%s) % 99999 + 1 )))
endif
asan-build: setup $(ASAN_CONFIGURED)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
asan-tests:
	@echo "sanitizer tests: each binary whole (program runs case by case), shuffled with seed $(SEED)"
	@$(call gpu_threads,$(ASAN_BUILD))
	cd $(ASAN_BUILD) && export $(TEST_ENV) GTEST_RANDOM_SEED=$(SEED) \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 && \
	  { ctest -j $(JOBS) --output-on-failure --timeout 1500 || \
	    $(call rerun,$(ASAN_BUILD),--timeout 1500); }
test-asan: asan-build
	@$(MAKE) --no-print-directory asan-tests

# Short libFuzzer runs of every fuzz target, when clang is installed, FUZZ_JOBS at a time
# (the targets and their seed writers are built first where missing): in the sanitizer
# build when it is clang's, else in the fuzz build.
FUZZ_JOBS ?= $(JOBS)
FUZZ_CONFIGURE = cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DJBX_LIBFUZZER=ON \
  -DJBX_BUILD_BENCHMARKS=OFF -DJBX_BUILD_PROGRAM=OFF >/dev/null
ifeq ($(ASAN_COMPILER),clang)
test-fuzz: setup $(ASAN_CONFIGURED)
	@bash scripts/run-fuzzers.sh $(ASAN_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(JOBS)
else
test-fuzz: setup
	@if [ -n "$(HAVE_CLANG)" ]; then \
	  $(FUZZ_CONFIGURE) && bash scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(JOBS); \
	else echo "clang not installed: fuzz targets ran as seed replays only"; fi
endif

# Every test, in two lanes that start at once, so that no stage waits idle on another:
# the normal build and tests; beside them the sanitizer build, then the sanitizer tests
# with the fuzzing runs (a quarter of the jobs: each target runs for a fixed time, and the
# sanitizer tests' last minutes, the longest program runs, leave processors idle). Both
# lanes run at the same priority: the normal tests keep only about a third of the
# processors busy (they wait on their tick pacing and adapters), and the second lane,
# with the longest single tests at its end, must not start them late; LATER_NICE=5
# (weight about a third) favours the normal stages instead. Each stage's wall and CPU
# time, and the whole command's, print at the end, with what the compiler cache hit and
# missed (CCACHE_STATSLOG, by default in the build folder).
LATER_NICE ?= 0
STAGE_TIMES = $(BUILD)/stage-times.txt
CACHE_LOG = $(abspath $(BUILD))/ccache-stats.log
TIMED = bash scripts/timed.sh
test: setup
	@mkdir -p $(BUILD) && rm -f $(STAGE_TIMES) $(CACHE_LOG)
	@export JBX_STAGE_TIMES=$(abspath $(STAGE_TIMES)) CCACHE_STATSLOG=$${CCACHE_STATSLOG:-$(CACHE_LOG)}; \
	  $(TIMED) "make test" $(MAKE) --no-print-directory -k -j2 test-normal test-later; status=$$?; \
	  echo "stage times (CPU: user + sys, children included; the lanes ran side by side):"; \
	  cat $(STAGE_TIMES); bash scripts/cache-report.sh "$$CCACHE_STATSLOG"; exit $$status
test-normal: setup $(BUILD)/build.ninja
	@$(TIMED) "normal build" cmake --build $(BUILD) -j $(JOBS)
	@$(TIMED) "normal tests" $(MAKE) --no-print-directory unit-tests
test-later: setup $(ASAN_CONFIGURED)
	@echo "building $(ASAN_BUILD) beside the normal stages (log: $(ASAN_BUILD)/build.log)"
	@nice -n $(LATER_NICE) $(TIMED) "sanitizer build" bash scripts/quiet-build.sh $(ASAN_BUILD) $(JOBS)
	@touch $(SANITIZER_TESTS_RUNNING)
	@nice -n $(LATER_NICE) $(MAKE) --no-print-directory -k -j2 timed-asan-tests timed-fuzz \
	  FUZZ_JOBS=$$(( $(JOBS) / 4 > 0 ? $(JOBS) / 4 : 1 ))
# The fuzzing runs a quarter of the jobs while the sanitizer tests run, all of them after.
SANITIZER_TESTS_RUNNING = $(abspath $(ASAN_BUILD))/tests-running
timed-asan-tests:
	@$(TIMED) "sanitizer tests" $(MAKE) --no-print-directory asan-tests; \
	  status=$$?; rm -f $(SANITIZER_TESTS_RUNNING); exit $$status
timed-fuzz:
	@JBX_FUZZ_BESIDE=$(SANITIZER_TESTS_RUNNING) $(TIMED) "fuzz" $(MAKE) --no-print-directory test-fuzz

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
