# make         build the tool and its tests
# make demo    set up, build only the two tools and run the tool against the built-in lab
# make check   set up, build and run every test, also under the sanitizers
#              and with the Windows build under Wine
# make windows cross-build vx_cli.exe and vx_sim.exe (MinGW-w64) into build-windows/
# make bench   run the benchmarks
# make install install the two tools, their manual pages, the bash completion
#              and the documents under PREFIX (/usr/local), below DESTDIR
# make deb     build the Debian package into build/package/
BUILD := build
ASAN := build-asan
WINDOWS := build-windows
NINJA_QUIET := -- --quiet
BUILD_OPTIONS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_WERROR=ON
PREFIX ?= /usr/local

# Builds a folder (or only the targets given second); prints compiler
# messages and failures only.
define compile
	@out=$$(cmake --build $(1) $(foreach t,$(2),--target $(t)) $(NINJA_QUIET) 2>&1) || { echo "$$out"; exit 1; }; \
	echo "$$out" | grep -v '^ninja: no work to do' || true
endef

.PHONY: all deps deps-demo deps-deb deb configure configure-tools build demo install check test asan-test windows windows-test bench clean

all: build

# Everything the tests need; the demo and install need only the tools'.
deps:
	@sh scripts/install-deps.sh check

deps-demo:
	@sh scripts/install-deps.sh demo

deps-deb:
	@sh scripts/install-deps.sh deb

# Configures a build folder once; the log is shown only when it fails.
define configure
	@if [ ! -f $(1)/build.ninja ]; then \
		mkdir -p $(1) && \
		$(2) cmake -S . -B $(1) -G Ninja $(3) > $(1)/configure.log 2>&1 || \
		{ cat $(1)/configure.log; exit 1; }; \
	fi
endef

# A build folder first configured for the tools alone has no tests; the
# first full build turns them on.
configure: deps
	$(call configure,$(BUILD),,$(BUILD_OPTIONS))
	@if grep -q '^VX_TESTS:BOOL=OFF' $(BUILD)/CMakeCache.txt; then \
		cmake -DVX_TESTS=ON $(BUILD) > $(BUILD)/configure.log 2>&1 || \
		{ cat $(BUILD)/configure.log; exit 1; }; \
	fi

configure-tools: deps-demo
	$(call configure,$(BUILD),,$(BUILD_OPTIONS) -DVX_TESTS=OFF)

build: configure
	$(call compile,$(BUILD))

# Only the two tools: the tests and benchmarks are not needed to try it.
demo: configure-tools
	$(call compile,$(BUILD),vx_cli vx_sim)
	@VX_DATA_DIR=$(CURDIR)/$(BUILD)/demo ./$(BUILD)/src/shell/vx_cli show

# DESTDIR (a staging root) and PREFIX as every Makefile takes them.
install: configure-tools
	$(call compile,$(BUILD),vx_cli vx_sim vx_manual vx_changelog)
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The package of the install rules under /usr, made by CPack.
deb: configure-tools deps-deb
	$(call compile,$(BUILD),vx_cli vx_sim vx_manual vx_changelog)
	@cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/package > $(BUILD)/package.log 2>&1 || \
		{ cat $(BUILD)/package.log; exit 1; }
	@ls $(BUILD)/package/*.deb

test: build
	@ctest --test-dir $(BUILD) --output-on-failure

# The same suite built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, plus a bounded run of the fuzz targets.
asan-test: deps
	$(call configure,$(ASAN),CC=clang CXX=clang++,-DCMAKE_BUILD_TYPE=Debug -DVX_WERROR=ON -DVX_SANITIZE=ON -DVX_FUZZ=ON)
	$(call compile,$(ASAN))
	@ctest --test-dir $(ASAN) --output-on-failure

# The Windows executables, cross-built; static, so each .exe runs alone.
windows: deps
	$(call configure,$(WINDOWS),,-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release -DVX_WERROR=ON)
	$(call compile,$(WINDOWS),vx_cli vx_sim)

# The end-to-end cases again, with the Windows executables under Wine.
windows-test: build windows
	@sh tests/e2e/wine/run.sh $(BUILD) $(WINDOWS)

check: test asan-test windows-test

bench: build
	@sh bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) $(WINDOWS)
