# make         build the tool and its tests
# make demo    set up, build only the two tools and run the tool against the built-in lab
# make check   set up, build and run every test, also under the sanitizers
#              and with the Windows build under Wine
# make windows cross-build vx_cli.exe and vx_sim.exe (MinGW-w64) into build-windows/
# make bench   run the benchmarks
BUILD := build
ASAN := build-asan
WINDOWS := build-windows
NINJA_QUIET := -- --quiet

# Builds a folder (or only the targets given second); prints compiler
# messages and failures only.
define compile
	@out=$$(cmake --build $(1) $(foreach t,$(2),--target $(t)) $(NINJA_QUIET) 2>&1) || { echo "$$out"; exit 1; }; \
	echo "$$out" | grep -v '^ninja: no work to do' || true
endef

.PHONY: all deps configure build demo check test asan-test windows windows-test bench clean

all: build

deps:
	@sh scripts/install-deps.sh

# Configures a build folder once; the log is shown only when it fails.
define configure
	@if [ ! -f $(1)/build.ninja ]; then \
		mkdir -p $(1) && \
		$(2) cmake -S . -B $(1) -G Ninja $(3) > $(1)/configure.log 2>&1 || \
		{ cat $(1)/configure.log; exit 1; }; \
	fi
endef

configure: deps
	$(call configure,$(BUILD),,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_WERROR=ON)

build: configure
	$(call compile,$(BUILD))

# Only the two tools: the tests and benchmarks are not needed to try it.
demo: configure
	$(call compile,$(BUILD),vx_cli vx_sim)
	@VX_DATA_DIR=$(CURDIR)/$(BUILD)/demo ./$(BUILD)/src/shell/vx_cli show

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
