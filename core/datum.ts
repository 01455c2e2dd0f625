// Dates as the interface shows them: one format in every view, the edition's (YYYY-MM-DD in this
// edition, DD.MM.YYYY in an edition that asks for it). Stored texts keep the form they were written
// in; only what is shown, and what this edition writes anew, follows the format here.

let isoFormat = true;

/** Set once at start from the edition settings. */
export function setDatumsformat(iso: boolean): void {
  isoFormat = iso;
}

const p2 = (n: number): string => String(n).padStart(2, '0');
const p4 = (n: number): string => String(n).padStart(4, '0');

/** A calendar day in the edition's format (local time). */
export function zeigeDatum(d: Date): string {
  return isoFormat
    ? `${p4(d.getFullYear())}-${p2(d.getMonth() + 1)}-${p2(d.getDate())}`
    : `${p2(d.getDate())}.${p2(d.getMonth() + 1)}.${p4(d.getFullYear())}`;
}

/** Day and minute of a moment in the edition's format (local time). */
export function zeigeZeitpunkt(d: Date): string {
  return `${zeigeDatum(d)} ${p2(d.getHours())}:${p2(d.getMinutes())}`;
}

const DMY = /^(\d{1,2})\.(\d{1,2})\.(\d{4})$/;
const YMD = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;

/** The real calendar day a text consisting of one date (D.M.YYYY or YYYY-M-D) names, else null. */
export function textAlsDatum(text: string): Date | null {
  const s = text.trim();
  const a = DMY.exec(s);
  const b = a ? null : YMD.exec(s);
  const [y, m, d] = a ? [a[3], a[2], a[1]] : b ? [b[1], b[2], b[3]] : [];
  if (y === undefined) return null;
  const dt = new Date(Number(y), Number(m) - 1, Number(d));
  dt.setFullYear(Number(y));
  return dt.getDate() === Number(d) && dt.getMonth() === Number(m) - 1 ? dt : null;
}

/** A stored text that is exactly one date, shown in the edition's format; any other text as it is. */
export function zeigeDatumText(text: string): string {
  const dt = textAlsDatum(text);
  return dt ? zeigeDatum(dt) : text;
}
