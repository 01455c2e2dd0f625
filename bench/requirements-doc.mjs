// The benchmark document as the requirement list sees it: the large document of fixture.mjs with its
// 161 assessment records (18 of them with an evidence image) on the real requirement ids, every
// chapter expanded and the list's grouping already stored (so entering the tab changes nothing).
// Its 90 working copies are put on the real template keys (the rest become own documents), so the
// documents view and the search meet them as the user's documents.
import { readFileSync } from 'node:fs';
import { largeDocument } from './fixture.mjs';

export function benchDocument() {
  const doc = largeDocument();
  const katalog = JSON.parse(readFileSync('data/anforderungen.json', 'utf8')).anforderungen;
  const records = Object.values(doc.assessments);
  doc.assessments = Object.fromEntries(katalog.map((r, i) => [r.id, records[i % records.length]]));
  doc.settings.collapsedGroups = Object.fromEntries(katalog.map((r) => [`${r.kapitel}|${r.kapitel_titel}`, false]));
  doc.settings.filterStatus = 'alle';
  doc.settings.group = 'vds';
  doc.settings.reqGroupBy = 'vds';
  const vorlagen = JSON.parse(readFileSync('data/vorlagen-dateien.json', 'utf8')).map((v) => v.file);
  const kopien = Object.values(doc.docs);
  doc.docs = {};
  doc.customDocs = [];
  kopien.forEach((work, i) => {
    const vorlage = vorlagen[i];
    if (vorlage) {
      doc.docs[vorlage] = work;
      return;
    }
    const key = `custom-1767225600000-${String(i).padStart(5, '0')}.html`;
    doc.docs[key] = work;
    doc.customDocs.push({ key, title: `Procedure ${i}`, updated: work.updated });
  });
  return doc;
}
