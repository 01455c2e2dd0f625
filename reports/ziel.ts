// Where a finished report goes: the print function (default) or the on-screen view. Switched to
// "web" only for the duration of one on-screen build.
export type ReportZiel = 'print' | 'web';

export const REPORT_TARGET: { value: ReportZiel } = { value: 'print' };

/** Runs `build` with the target set to `ziel`; the previous target is restored in any case. */
export function mitZiel<T>(ziel: ReportZiel, build: () => T): T {
  const vorher = REPORT_TARGET.value;
  REPORT_TARGET.value = ziel;
  try {
    return build();
  } finally {
    REPORT_TARGET.value = vorher;
  }
}
