# Quick start: `make run` builds and starts the logger, `make test` builds and
# runs every test. Both install missing Debian build packages first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libasound2-dev tmux faketime

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build test run bench clean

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

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$$(nproc)

run: build
	@mkdir -p contest
	@if [ -x $(BUILD_DIR)/zelmor ]; then cd contest && exec ../$(BUILD_DIR)/zelmor $(ARGS); \
	 else echo "zelmor is not built yet"; exit 1; fi

bench: build
	$(BUILD_DIR)/bench_console
	$(BUILD_DIR)/logger_bench
	$(BUILD_DIR)/packdb_bench
	$(BUILD_DIR)/keying_timing_bench 10 2

clean:
	rm -rf $(BUILD_DIR)
