// Edition switches the documents feature reads: the guideline layer (norm line display and the
// prefix of exported file names). The requirement catalogue owns the switch and hands it in here
// (the requirements feature imports this one, so the dependency cannot point the other way).
let schicht: () => boolean = () => false;

/** The owner of the edition settings installs the guideline-layer switch. */
export function setDocVdsSchicht(fn: () => boolean): void {
  schicht = fn;
}

/** True while the guideline layer is on; off in this edition until the switch is handed in. */
export const vdsSchicht = (): boolean => schicht() === true;

/** Prefix of exported document files. */
export const docDateiPraefix = (): string => (vdsSchicht() ? 'VdS10100_' : 'NIS2_');
