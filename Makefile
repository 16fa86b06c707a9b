# The two commands a developer needs: `make run` and `make test`.
# Both install what is missing first (scripts/setup), then build.
BUILD ?= build
JOBS ?= $(shell nproc)

# Where the system's Node.js is older than the locked build tools need,
# setup puts a suitable one here; every recipe finds it first.
export PATH := $(CURDIR)/.tools/node/bin:$(PATH)

# `make run` installs only what the application needs; everything else
# installs what the tests need too.
SETUP_FOR ?= test

.PHONY: all setup build frontend native app run test test-native test-sanitized test-e2e-sanitized test-frontend test-types test-i18n test-e2e clean train-tagger wordlist hebrew-tables

all: build

setup:
	bash scripts/setup $(SETUP_FOR)

# The page is built first: the native executable embeds its output.
frontend: setup
	npm run fonts:build
	npx vite build

native: frontend
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build: native

# The application itself is built without tests, so no test-only command or
# bridge is in the program a user runs.
APP_BUILD ?= build-app
app: frontend
	cmake -S . -B $(APP_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSAREL_TESTS=OFF
	cmake --build $(APP_BUILD) -j $(JOBS) --target tessarel

run: SETUP_FOR = run
run: app
	$(APP_BUILD)/native/src/window/tessarel $(ARGS)

test-native: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The native code, the engine and the Hebrew checks built again with
# AddressSanitizer and UndefinedBehaviorSanitizer (clang), their suites and
# every fuzz harness over its seed and regression corpora run there; the
# first report ends the program and fails its test. Left out there: the
# WebAssembly build of the Hebrew checks (no native code runs) and the LyX
# sample, whose time is XeLaTeX's.
# Each test program runs there as a few processes (see CMakeLists.txt), so
# its start is paid a few times, not once per test case.
# Built at -O1 with line tables only: the sanitizers' reports keep their
# file and line, and the build takes far less time than at -O2 with full
# debug information.
SANITIZE_BUILD ?= build-asan
SANITIZE_FLAGS = -O1 -gline-tables-only -DNDEBUG
SANITIZE_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSAREL_SANITIZE=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(SANITIZE_FLAGS)"
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
test-sanitized: setup
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) $(SANITIZE_CONFIG)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) \
	  -E '^(hebrew\.wasm|export\.lyx_sample)$$'

# The end-to-end window suites once against the sanitized application (not
# part of `make test`: it is slow).
test-e2e-sanitized: frontend
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) $(SANITIZE_CONFIG)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target tessarel tessarel-invoke tessarel-loopback-bridge
	$(SANITIZER_ENV) TESSAREL_BUILD_DIR=$(SANITIZE_BUILD) TESSAREL_BINARY=$(abspath $(SANITIZE_BUILD))/native/src/window/tessarel \
	  bash tests/e2e/run $(wildcard tests/e2e/window*.test.mjs)

# The page's suites: the LaTeX export's compile the real XeLaTeX through the
# test build's tessarel-invoke, so they come after the build.
test-frontend: build
	TESSAREL_BUILD_DIR=$(BUILD) npx vitest run

# The page's TypeScript, tests included, is checked for type errors: Vite
# and Vitest strip types without checking them.
test-types: setup
	npx tsc --noEmit -p .

# Every interface text the page passes to `t` is in the Hebrew and the
# Arabic catalog, and the catalogs agree.
test-i18n: setup
	npm run i18n:check

test-e2e: build
	TESSAREL_BUILD_DIR=$(BUILD) bash tests/e2e/run

test: test-frontend test-types test-i18n test-native test-sanitized test-e2e

# Retrains the tagger and chunker models (outside CI; see tools/tagger/README.md).
train-tagger:
	BUILD=$(abspath $(BUILD)) bash tools/tagger/train

# Rebuilds the committed English word list from Debian's dictionaries,
# installing those packages first when they are missing.
wordlist:
	bash tools/install-packages tools/wordlist/packages.apt
	python3 tools/wordlist/build_wordlist.py corvel/corvel-core/data/curated_words.txt \
	  corvel/corvel-core/tests/fixtures/common_words.txt

clean:
	rm -rf $(BUILD) $(APP_BUILD) dist

# Rebuilds the committed Unicode tables of the Hebrew checks from Debian's
# Unicode data, installing that package first when it is missing.
hebrew-tables:
	bash tools/install-packages tools/hebrew/packages.apt
	python3 tools/hebrew/alphanumeric.py /usr/share/unicode shared/hebrew/src/alphanumeric_ranges.inc
