# The two ways in: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
# Warnings as errors: .ci/run sets WERROR=ON itself.
WERROR ?= OFF
# The one clang-format of the house, pinned, the same on every Debian generation.
CLANG_FORMAT ?= scripts/clang-format.sh

.PHONY: all deps configure build run test check check-format check-sanitize fuzz bench format clean install uninstall \
	package test-debian13

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZELVANE_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/ui/zelvane

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure $(CTEST_ARGS)

# The same tests on Debian 13, in a Debian 13 system cached on this machine (made on first use; root only).
test-debian13:
	@scripts/test-debian13.sh

# The quick loop: the tests that need no display, no Wine and no package, in seconds.
check: build
	cd $(BUILD_DIR) && ctest --output-on-failure -L unit -j2 $(CTEST_ARGS)

# Every C++ file formatted as .clang-format says, without changing any.
check-format: deps
	@git ls-files '*.cpp' '*.h' | grep -E '^(base|core|platform|ui|tests|bench)/' | \
		xargs $(CLANG_FORMAT) --dry-run -Werror

# The whole suite under AddressSanitizer (leak checking on) and UndefinedBehaviorSanitizer, in a build folder
# of its own. The e2e, wine and xwayland tests are left out: they drive third-party programs (Wine, the game window's
# stand-ins), which the sanitizers do not instrument, through the same code the other tests already cover,
# and they would double CI's longest steps. Warnings are left to the main build: GCC's change under the
# instrumentation, false positives included. No strict string checks: the X keyboard library hands the
# X server's unterminated names to strndup, which those checks take for an overread.
SANITIZE_DIR ?= build-sanitize
check-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVANE_SANITIZE=ON \
		-DZELVANE_BUILD_BENCH=OFF $(CMAKE_FLAGS) -DZELVANE_WERROR=OFF
	@cmake --build $(SANITIZE_DIR)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -LE 'e2e|wine|xwayland' $(CTEST_ARGS)

# Each fuzz target for FUZZ_SECONDS, built with clang's libFuzzer in a build folder of its own.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_registry fuzz_sendkeys fuzz_mask fuzz_paths fuzz_scenario fuzz_mapfile
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVANE_FUZZ=ON \
		-DZELVANE_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	@cmake --build $(FUZZ_DIR) --target $(FUZZ_TARGETS)
	@tests/fuzz/run $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

bench: build
	$(BUILD_DIR)/bench/zelvane_microbench
	$(BUILD_DIR)/bench/zelvane_ui_microbench

# `make install PREFIX=/usr`; DESTDIR=/some/stage is honoured as well.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Removes what `make install` put below the same PREFIX.
uninstall: build
	@scripts/uninstall.sh $(BUILD_DIR) $(PREFIX)

# The Debian package $(BUILD_DIR)/zelvane_<version>_<arch>.deb.
package: build
	@cmake --build $(BUILD_DIR) --target package

format:
	@cmake --build $(BUILD_DIR) --target format

clean:
	rm -rf $(BUILD_DIR)
