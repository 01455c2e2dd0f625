// BIA review dates in the deadline view and calendar: one deadline per listed process whose next
// review parses as a date. They are kept in the BIA view, so "Reviewed" leads there and resetting
// all due dates leaves them alone.
import { T } from '../core/texte';
import { toast } from '../core/toast';
import { switchTab } from '../core/views';
import { parseFristDate, type FristEingabe } from './register-port';
import { biaProcessList, biaRecordPeek } from './modell';

export function biaFristen(): FristEingabe[] {
  return biaProcessList().flatMap((p): FristEingabe[] => {
    const rec = biaRecordPeek(p.id);
    const raw = typeof rec?.['review'] === 'string' ? rec['review'].trim() : '';
    const date = raw ? parseFristDate(raw) : null;
    if (!date) return [];
    return [
      {
        regNr: 'BIA',
        regName: 'BIA (Business Impact Analyse)',
        key: p.id,
        eintrag: p.id + ' ' + p.name,
        bezeichnung: p.name,
        fristArt: T('bia.frist.art', 'Nächste Prüfung (BIA)'),
        date,
        raw,
        erledigt: () => {
          switchTab('bia');
          toast(T('bia.frist.hint', 'BIA-Prüftermine im BIA-Tab pflegen'));
        },
      },
    ];
  });
}
