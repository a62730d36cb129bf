# Quick start: `make run` builds and starts the logger, `make test` builds and
# runs every test. Both install missing Debian build packages first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libasound2-dev libcups2-dev cups-daemon libhamlib-dev libhamlib-utils cwdaemon tmux faketime \
  dpkg-dev file lintian mandoc man-db hamradio-files nats-server libnats-dev openssl libcurl4-openssl-dev \
  libsndfile1-dev jackd2 libasound2-plugins python3
PREFIX ?= /usr/local

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build build-installed test run install install-built deb bench fuzz test-sanitize clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -q && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi

$(BUILD_DIR)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null
	cmake --build $(BUILD_DIR) -j$$(nproc)

# What install and deb put in place (the programs and their compressed
# pages), without the tests and benchmarks `build` makes as well.
INSTALLED_TARGETS := zelmor zelmorqsl packdb zelmor_docs
build-installed: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null
	cmake --build $(BUILD_DIR) -j$$(nproc) --target $(INSTALLED_TARGETS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$$(nproc)

run: build
	@mkdir -p contest
	@if [ -x $(BUILD_DIR)/zelmor ]; then cd contest && exec ../$(BUILD_DIR)/zelmor $(ARGS); \
	 else echo "zelmor is not built yet"; exit 1; fi

# make install [PREFIX=/usr/local] [DESTDIR=]: the programs (stripped), their
# manual pages and the documentation; install-built does the same from
# what the build directory holds, without building. The package is made by
# the same install rules: `make deb` leaves zelmor_<version>_<arch>.deb here.
# Both build the three programs only, not the tests and benchmarks.
install: build-installed
	@$(MAKE) --no-print-directory install-built

install-built:
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

deb: build-installed
	cd $(BUILD_DIR) && cpack -G DEB
	cp $(BUILD_DIR)/zelmor_*.deb .

bench: build
	$(BUILD_DIR)/bench_console
	$(BUILD_DIR)/logger_bench
	$(BUILD_DIR)/packdb_bench
	$(BUILD_DIR)/packdb_awk_bench
	$(BUILD_DIR)/outputs_bench
	$(BUILD_DIR)/net_latency_bench
	$(BUILD_DIR)/net_recovery_bench
	ZELMOR_BUILD_DIR=$(BUILD_DIR) $(BUILD_DIR)/spot_flood_bench
	ZELMOR_BUILD_DIR=$(BUILD_DIR) $(BUILD_DIR)/voice_latency_bench
	$(BUILD_DIR)/keying_timing_bench 10 2 hold punctual
	$(BUILD_DIR)/cross_cpu_wake_bench
	ZELMOR_BUILD_DIR=$(BUILD_DIR) $(BUILD_DIR)/keying_trace_bench
	$(BUILD_DIR)/startup_bench $(BUILD_DIR)

# Fuzzing (clang's libFuzzer with ASan and UBSan): each target runs for
# FUZZ_SECONDS on its seed corpus; new inputs it finds go to build-fuzz/corpus.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := log_file contest_file call_database setup_file note_file packdb_input key_decoder operator_file spot_lines
FUZZ_PACKAGES := clang libclang-rt-14-dev

fuzz: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMOR_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_DIR) -j$$(nproc)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$t; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_DIR)/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=$(CURDIR)/$(FUZZ_DIR)/ \
	    $(CURDIR)/$(FUZZ_DIR)/corpus/$$t $(CURDIR)/tests/fuzz/corpus/$$t 2>&1 | grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==|SUMMARY|#[0-9]+ *DONE)' || true; \
	  test -z "$$(ls $(FUZZ_DIR)/crash-* $(FUZZ_DIR)/leak-* $(FUZZ_DIR)/timeout-* 2>/dev/null)" || { echo "fuzz_$$t found a fault"; exit 1; }; \
	done

# The whole suite built with AddressSanitizer and UBSan. The end-to-end
# tests preload libfaketime ahead of the ASan runtime, hence the link-order
# check is off; leaks inside other projects' libraries are listed, with the
# reason, in tests/sanitize/lsan.supp.
SANITIZE_DIR ?= build-sanitize

test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMOR_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_DIR) -j$$(nproc)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j$$(nproc)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR) $(SANITIZE_DIR)
