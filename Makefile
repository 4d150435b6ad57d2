# The two ways in: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DZELVANE_WERROR=ON
endif

.PHONY: all deps configure build run test bench format clean install uninstall package

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/ui/zelvane

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure $(CTEST_ARGS)

bench: build
	$(BUILD_DIR)/bench/zelvane_bench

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
