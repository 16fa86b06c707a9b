// The page's start: named steps run one after another, each once. A step
// may be asynchronous; the next starts only when it has finished. A failing
// step is reported and the boot goes on: no step stops the others.

export interface BootStep {
  readonly name: string;
  run(): void | Promise<void>;
}

export async function runBoot(steps: readonly BootStep[], onStep?: (name: string) => void): Promise<void> {
  for (const step of steps) {
    onStep?.(step.name);
    try {
      await step.run();
    } catch (e) {
      console.error(`Boot step "${step.name}" failed`, e);
    }
  }
}
