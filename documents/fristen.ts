// The document register's review dates in the deadline view: one deadline per listed document
// whose next review parses as a date, with its "Reviewed" and "reset all" actions.
import { T } from '../core/texte';
import { toast } from '../core/toast';
import { audit } from '../core/audit';
import { pushUndo } from '../core/undo';
import { saveState } from '../core/persist';
import { lesemodusWache } from '../core/lesemodus';
import { parseFristDate, renderFristen, type FristEingabe } from './register-port';
import { docListGefuehrt, docMetaTitle, ensureDocMeta, inEinemJahrText } from './arbeitskopien';
import { zeigeDatum } from '../core/datum';
import { renderDokumente } from './view';

let redrawQueued = false;
function redrawSoon(): void {
  if (redrawQueued) return;
  redrawQueued = true;
  setTimeout(() => {
    redrawQueued = false;
    renderDokumente();
  }, 0);
}

/** Sets the last review to today and the next to today + one year. */
export function markFristDocDone(file: string, now: Date = new Date()): void {
  if (lesemodusWache()) return;
  pushUndo();
  const meta = ensureDocMeta(file, now);
  meta.letztePruefung = zeigeDatum(now);
  meta.naechstePruefung = inEinemJahrText(now);
  audit(
    'Dokumente',
    'Dokument geprüft',
    T('doc.frist.audit', '{titel} · nächste Prüfung {datum}', {
      titel: docMetaTitle(file),
      datum: meta.naechstePruefung,
    }),
  );
  saveState();
  renderDokumente();
  renderFristen();
  toast(T('doc.frist.done', 'Nächste Prüfung auf {naechstePruefung} gesetzt', meta));
}

/** Deadlines of the document register for the deadline view. */
export function docFristen(): FristEingabe[] {
  return docListGefuehrt().flatMap((file): FristEingabe[] => {
    const raw = ensureDocMeta(file).naechstePruefung.trim();
    const date = parseFristDate(raw);
    if (!date) return [];
    const title = docMetaTitle(file);
    return [
      {
        regNr: 'DOC',
        regName: T('doc.frist.regName'),
        docFile: file,
        key: file,
        eintrag: T('doc.frist.eintrag') + ': ' + title,
        bezeichnung: title,
        fristArt: T('doc.frist.art'),
        date,
        raw,
        erledigt: () => markFristDocDone(file),
        zuruecksetzen: (nd: Date) => {
          ensureDocMeta(file).naechstePruefung = zeigeDatum(nd);
          redrawSoon();
        },
      },
    ];
  });
}
