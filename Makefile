# The two ways in: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
PREFIX ?= /usr/local
# A build folder is configured once, from its preset in CMakePresets.json; after that CMake configures it
# again by itself when a CMake file changes. WERROR=ON|OFF (.ci/run sets ON), BUILD_TYPE=... and
# CMAKE_FLAGS=... configure it again when they differ from those it was last given; without them it keeps
# its own.
WERROR ?=
BUILD_TYPE ?=
CMAKE_FLAGS ?=
# The one clang-format of the house, pinned, the same on every Debian generation.
CLANG_FORMAT ?= scripts/clang-format.sh

.PHONY: all deps configure build run test check check-format check-sanitize fuzz bench format clean install uninstall \
	package test-debian13 check-tidy check-floors

all: build

# The packages are looked for again only when their list changed since the stamp, or on `make deps`.
DEPS_STAMP := $(BUILD_DIR)/.deps-installed
deps:
	@scripts/install-deps.sh
	@mkdir -p $(BUILD_DIR) && touch $(DEPS_STAMP)
$(DEPS_STAMP): scripts/install-deps.sh
	@$(MAKE) --no-print-directory deps

# $(call configured-folder,FOLDER,PRESET,OPTIONS): FOLDER/build.ninja, made by configuring FOLDER from PRESET
# when FOLDER is not configured, or when OPTIONS are given and differ from the last given (FOLDER/.make-options).
define configured-folder
$(1)/.make-options: FORCE
	@mkdir -p $(1) && if [ -n '$(strip $(3))' ]; then echo '$(strip $(3))' | cmp -s - $$@ || echo '$(strip $(3))' > $$@; \
		elif [ ! -e $$@ ]; then touch $$@; fi
$(1)/build.ninja: $(1)/.make-options | $(DEPS_STAMP)
	@cmake --preset $(2) -B $(1) $(3)
endef
.PHONY: FORCE
FORCE:

CONFIGURE_OPTIONS := $(if $(WERROR),-DZELVANE_WERROR=$(WERROR)) $(if $(BUILD_TYPE),-DCMAKE_BUILD_TYPE=$(BUILD_TYPE)) \
	$(CMAKE_FLAGS)
$(eval $(call configured-folder,$(BUILD_DIR),default,$(CONFIGURE_OPTIONS)))

configure: | $(DEPS_STAMP)
	@cmake --preset default -B $(BUILD_DIR) $(CONFIGURE_OPTIONS)

build: $(BUILD_DIR)/build.ninja
	@cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/app/zelvane

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure $(CTEST_ARGS)

# The same tests on Debian 13, in a Debian 13 system cached on this machine (made on first use; root only).
test-debian13:
	@scripts/test-debian13.sh

# The quick loop: the floors kept by every include (scripts/check-floors.py says which room may include
# which), then the tests that need no display, no Wine and no package, in seconds.
check: check-floors build
	cd $(BUILD_DIR) && ctest --output-on-failure -L unit -j2 $(CTEST_ARGS)

check-floors:
	@scripts/check-floors.py

# Every C++ file, formatted as .clang-format says: check-format changes none, format rewrites them.
FORMAT_FILES := git ls-files --cached --others --exclude-standard \
	$(foreach folder,app base core platform ui tests bench,'$(folder)/*.cpp' '$(folder)/*.h')
check-format: | $(DEPS_STAMP)
	@$(FORMAT_FILES) | xargs $(CLANG_FORMAT) --dry-run -Werror

format: | $(DEPS_STAMP)
	@$(FORMAT_FILES) | xargs $(CLANG_FORMAT) -i

# The checks of .clang-tidy (the faults they catch, and why the others are left out, are said there) over
# every source that the build compiles, tests and benchmarks included; any finding fails.
check-tidy: build
	@scripts/check-tidy.sh $(BUILD_DIR)

# The whole tree compiled by Clang as well, every warning an error, in a build folder of its own, and the
# unit tests run there: code that only one of the two compilers accepts does not land.
CLANG_DIR ?= build-clang
.PHONY: check-clang
$(eval $(call configured-folder,$(CLANG_DIR),clang,$(CMAKE_FLAGS)))
check-clang: $(CLANG_DIR)/build.ninja
	@cmake --build $(CLANG_DIR)
	cd $(CLANG_DIR) && ctest --output-on-failure -L unit -j2 $(CTEST_ARGS)

# The whole suite under AddressSanitizer (leak checking on) and UndefinedBehaviorSanitizer, in a build folder
# of its own. The e2e, wine and xwayland tests are left out: they drive third-party programs (Wine, the game window's
# stand-ins), which the sanitizers do not instrument, through the same code the other tests already cover,
# and they would double CI's longest steps. Warnings are left to the main build: GCC's change under the
# instrumentation, false positives included. No strict string checks: the X keyboard library hands the
# X server's unterminated names to strndup, which those checks take for an overread.
SANITIZE_DIR ?= build-sanitize
$(eval $(call configured-folder,$(SANITIZE_DIR),sanitize,$(CMAKE_FLAGS)))
check-sanitize: $(SANITIZE_DIR)/build.ninja
	@cmake --build $(SANITIZE_DIR)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -LE 'e2e|wine|xwayland' $(CTEST_ARGS)

# Each fuzz target for FUZZ_SECONDS, built with clang's libFuzzer in a build folder of its own.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_registry fuzz_sendkeys fuzz_mask fuzz_paths fuzz_scenario fuzz_mapfile fuzz_productdb
$(eval $(call configured-folder,$(FUZZ_DIR),fuzz,$(CMAKE_FLAGS)))
fuzz: $(FUZZ_DIR)/build.ninja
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

clean:
	rm -rf $(BUILD_DIR)
