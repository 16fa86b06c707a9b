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

.PHONY: all setup build frontend native app run test test-native test-frontend test-i18n test-e2e clean train-tagger wordlist hebrew-tables

all: build

setup:
	bash scripts/setup $(SETUP_FOR)

# The page is built first: the native executable embeds its output.
frontend: setup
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

test-frontend: setup
	npx vitest run

# Every interface text the page passes to `t` is in the Hebrew and the
# Arabic catalog, and the catalogs agree.
test-i18n: setup
	npm run i18n:check

test-e2e: build
	TESSAREL_BUILD_DIR=$(BUILD) bash tests/e2e/run

test: test-frontend test-i18n test-native test-e2e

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
