// The material: what the raised surfaces are made of, as opposed to their
// colour. Glass is the one material; the body carries `data-material` only
// for another one, so the sheet's glass needs no attribute.

/// The materials, the first the default.
export const MATERIALS = ["glass"] as const;
export type Material = (typeof MATERIALS)[number];

export const MATERIAL_KEY = "tessarel.material";

/// Any id not in the list reads as glass.
export function materialFrom(id: unknown): Material {
  return (MATERIALS as readonly unknown[]).includes(id) ? (id as Material) : "glass";
}

/// Marks the body with a material: no attribute for glass, `data-material` for any other.
export function markMaterial(body: HTMLElement, id: string): void {
  const material = materialFrom(id);
  if (material === "glass") body.removeAttribute("data-material");
  else body.setAttribute("data-material", material);
}

/** What the material store reads and writes around it. */
export interface MaterialHost {
  /// May throw when storage cannot be read.
  read(key: string): string | null;
  /// May throw when storage cannot be written.
  write(key: string, value: string): void;
  body(): HTMLElement | null;
}

export interface MaterialStore {
  /// The material in use: the stored one until it is set in this run.
  material(): Material;
  /// Normalises, stores (a failed write keeps it for this run), marks the body and tells the listeners.
  setMaterial(id: string): void;
  /// Marks the body with the material; stores nothing.
  applyMaterial(id: string): void;
  onMaterialChange(listener: (material: Material) => void): () => void;
}

export function createMaterialStore(host: MaterialHost): MaterialStore {
  let current: Material | null = null;
  const listeners = new Set<(material: Material) => void>();
  const stored = (): Material => {
    try {
      return materialFrom(host.read(MATERIAL_KEY));
    } catch {
      return "glass";
    }
  };
  const applyMaterial = (id: string) => {
    const body = host.body();
    if (body) markMaterial(body, id);
  };
  return {
    material: () => (current ??= stored()),
    setMaterial(id) {
      current = materialFrom(id);
      try {
        host.write(MATERIAL_KEY, current);
      } catch {
        // Kept for this run only.
      }
      applyMaterial(current);
      for (const listener of [...listeners]) listener(current);
    },
    applyMaterial,
    onMaterialChange(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}
