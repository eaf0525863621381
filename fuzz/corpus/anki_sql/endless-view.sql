CREATE TABLE notetypes (id integer primary key, name text); CREATE TABLE fields (ntid integer, ord integer, name text); INSERT INTO notetypes VALUES (1, 'Basic'); INSERT INTO fields VALUES (1, 0, 'Front'), (1, 1, 'Back');
CREATE VIEW notes AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x AS id, 1 AS mid, 'w' || x || char(31) || 'слово' AS flds FROM c;
