// Marking deadlines reviewed: one register cell moved to today + one year, or every
// collected deadline at once (menu entry).
import { lesemodusWache } from '../core/lesemodus';
import { pushUndo } from '../core/undo';
import { audit } from '../core/audit';
import { saveState } from '../core/persist';
import { uiConfirm } from '../core/confirm';
import { toast } from '../core/toast';
import { T } from '../core/texte';
import { registerByNr } from './katalog';
import { getRegRows, setZelle } from './zeilen';
import { inEinemJahr, zellDatum } from './fristen-datum';
import { collectFristen, fristKey } from './fristen-sammeln';
import { rebuildRegTable } from './register-karte';

let redraw: () => void = () => undefined;
/** The deadline view hands in its redraw. */
export function setFristRedraw(fn: () => void): void {
  redraw = fn;
}

/** Writes today + one year into the register cell (edition format) after an undo step. */
export function markFristDone(nr: number | string, rowIdx: number, col: number, now: Date = new Date()): void {
  if (lesemodusWache()) return;
  const reg = registerByNr(nr);
  if (!reg) return;
  const rows = getRegRows(reg);
  if (!Number.isInteger(rowIdx) || rowIdx < 0 || rowIdx >= rows.length || col < 0 || col >= reg.spalten.length) return;
  const nd = zellDatum(inEinemJahr(now));
  pushUndo();
  setZelle(rows, rowIdx, col, nd);
  saveState();
  rebuildRegTable(reg.nr);
  redraw();
  toast(T('frist.done', 'Frist gesetzt auf {nd}', { nd }));
}

/** "Reviewed" on a row of the deadline view, found again by its identity. */
export function fristErledigtVonKey(key: string): void {
  if (lesemodusWache()) return;
  const it = collectFristen().find((x) => fristKey(x) === key);
  if (!it) {
    toast(T('frist.ics.notFound', 'Frist nicht gefunden'));
    return;
  }
  if (it.rowIdx >= 0) markFristDone(it.regNr, it.rowIdx, it.col);
  else if (it.erledigt) {
    it.erledigt();
    redraw();
  }
}

/** Sets every collected deadline to today + one year after a dangerous confirmation. */
export function resetAllFristen(now: Date = new Date()): void {
  if (lesemodusWache()) return;
  const items = collectFristen();
  if (items.length === 0) {
    toast(T('frist.reset.none', 'Keine datierten Fristen gefunden'));
    return;
  }
  uiConfirm(
    {
      title: T('frist.reset.title', 'Alle Fristen auf heute + 1 Jahr setzen?'),
      message: T(
        'frist.reset.msg',
        'ACHTUNG: Dies überschreibt ALLE {n} erkannten Fristwerte in den Registern mit „heute + 1 Jahr“. Die bisherigen Daten gehen verloren und lassen sich nur über „Rückgängig“ (Strg+Z) wiederherstellen.',
        { n: items.length },
      ),
      danger: true,
      confirmText: T('frist.reset.ok', 'Ja, Fristen überschreiben'),
    },
    () => {
      if (lesemodusWache()) return;
      const ndDate = inEinemJahr(now);
      const nd = zellDatum(ndDate);
      const jetzt = collectFristen();
      pushUndo();
      const touched = new Set<number>();
      for (const it of jetzt) {
        if (it.rowIdx >= 0) {
          const reg = registerByNr(it.regNr);
          if (!reg) continue;
          setZelle(getRegRows(reg), it.rowIdx, it.col, nd);
          touched.add(reg.nr);
        } else {
          it.zuruecksetzen?.(ndDate);
        }
      }
      audit(
        'System',
        'Alle Fristen zurückgesetzt',
        T('frist.reset.audit', '{n} Frist(en) auf {datum} gesetzt', { n: jetzt.length, datum: nd }),
      );
      saveState();
      touched.forEach((nr) => rebuildRegTable(nr));
      redraw();
      toast(T('frist.reset.done', '{itemsAnzahl} Frist(en) auf {nd} gesetzt', { itemsAnzahl: jetzt.length, nd }));
    },
  );
}
