# The two commands a developer needs: `make run` and `make test`.
# Both install what is missing first (scripts/setup), then build.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup build frontend native run test test-native test-frontend test-e2e clean train-tagger

all: build

setup:
	bash scripts/setup

# The page is built first: the native executable embeds its output.
frontend: setup
	npx vite build

native: frontend
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build: native

run: build
	$(BUILD)/native/src/window/tessarel $(ARGS)

test-native: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-frontend: setup
	npx vitest run

test-e2e: build
	bash tests/e2e/run

test: test-frontend test-native test-e2e

# Retrains the tagger and chunker models (outside CI; see tools/tagger/README.md).
train-tagger:
	BUILD=$(abspath $(BUILD)) bash tools/tagger/train

clean:
	rm -rf $(BUILD) dist
